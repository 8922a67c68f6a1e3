#pragma once
// What an equipment carries besides its card: photos, documents (stored files), accessories and a
// dated log of events, each a table keyed by the equipment's id. The module is its descriptors, a
// set that lists one equipment's rows (or, for the accessories, the rows the criteria select), and
// the list controllers the windows drive: rights and confirmations through the workflow steps,
// then the open list changed in place.

#include "Criteria.h"
#include "Workflow.h"

#include <QImage>
#include <QTemporaryDir>

namespace Attachments {
// The equipment's rights.
constexpr int AddRight = 118;
constexpr int ChangeRight = 119;
constexpr int DeleteRight = 120;
constexpr int EventViewRight = 136;
constexpr int EventEditRight = 127;
constexpr int StatisticsRight = 109;

constexpr int DocumentLayout = 109;
constexpr int EventLayout = 121;
constexpr int AccessoryLayout = 107;
constexpr int AccessoryListLayout = 106;
constexpr int AccessoryReportGroup = 106;
// Key-value pick lists of the accessory editor.
constexpr int UnitPickList = 106;
constexpr int AccessoryClassPickList = 108;

const TTableDesc &Images();
// The documents as listed (the file's bytes are not read) and as written (with them).
const TTableDesc &Documents();
const TTableDesc &DocumentFiles();
const TTableDesc &Accessories();
const TTableDesc &Events();
const TCriteriaDesc &AccessoryCriteria();

// A plain record of a list window: saved and deleted under the rights given.
TWorkflowDesc RecordFlow(const QString &name, const TTableDesc &table, int create, int save,
                         int remove);
const TWorkflowDesc &ImageFlow();
const TWorkflowDesc &DocumentFlow();
const TWorkflowDesc &AccessoryFlow();
const TWorkflowDesc &EventFlow();

// A file's name as it is stored and written again: the last part of a path of either kind of
// separator, never empty, never "." or "..", without control characters.
QString CleanFileName(const QString &path);
} // namespace Attachments

// The rows of one table of attachments: one equipment's (Open), kept in step with what the
// controllers write (Put, Remove) without reading the list again.
class TAttachmentSet : public TRecordSet
{
    Q_OBJECT
public:
    // from: what the select list reads ("accessories r left join equipments e on ..."); empty:
    // the table alone. assetColumn: the column naming the equipment ("r.EqiId").
    TAttachmentSet(const TTableDesc &desc, QString from, QString assetColumn,
                   QObject *parent = nullptr);

    const TTableDesc &Desc() const { return m_desc; }
    // The equipment's rows in id order.
    int Open(int assetId);
    int AssetId() const { return m_assetId; }
    // The current row (an empty record without one).
    TRecord Current() const;
    bool HasCurrent() const;
    // The row with the record's id edited, or appended when there is none; it becomes current.
    void Put(const TRecord &record);
    void Remove(int id);

protected:
    QString From() const;
    const TTableDesc &m_desc;
    QString m_from;
    QString m_assetColumn;
    int m_assetId = 0;
};

// Photos. The picture's bytes are stored as the file had them and decoded by the extension.
class TEqiImageSet : public TAttachmentSet
{
    Q_OBJECT
public:
    explicit TEqiImageSet(QObject *parent = nullptr);

    // The picture of stored bytes: ".jpg"/".jpeg", ".bmp", ".ico" (".emf"/".wmf" give a null
    // image: there is no reader for them here). Any other extension throws "未知的图片格式!";
    // bytes that do not decode give a null image.
    static QImage Picture(const QString &ext, const QByteArray &data);
    // The same decoded straight to at most the given size (a thumbnail never holds the full
    // picture).
    static QImage Scaled(const QString &ext, const QByteArray &data, const QSize &bounds);
    // Checks the extension (throws "未知的图片格式!").
    static QByteArray Format(const QString &ext);
    QByteArray CurrentPhoto() const;

    // Adds the photo (bytes unchanged) under a new id written into the record.
    static int Add(TRecord &image);
    static bool Rename(int id, const QString &subject);
    // The picture replaced by other bytes under their extension; empty bytes clear it.
    static bool Replace(int id, const QString &ext, const QByteArray &data);
    static bool Delete(int id);
};

class TDocumentSet : public TAttachmentSet
{
    Q_OBJECT
public:
    explicit TDocumentSet(QObject *parent = nullptr);
    // A new document of the file at path: the time given, the name cleaned of any folder, the
    // operator's login name, the file's bytes. Throws EUserError when the file cannot be read.
    static TRecord FromFile(int assetId, const QString &path, const QDateTime &now,
                            const QString &handman);
    // The stored bytes of a document; empty when it is gone.
    static QByteArray Content(int id);
};

// Where documents are written to be opened: a directory of this process only, readable by the
// operator alone, removed with everything in it when the copies go (the documents window closes).
class TDocumentCopies
{
public:
    TDocumentCopies();
    // Writes the bytes under the cleaned name (a second copy of the same name overwrites the
    // first) and returns the file's path. Throws EUserError when it cannot be written.
    QString Write(const QString &fileName, const QByteArray &content);
    QString Dir() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

class TAccessoriesWhere : public TCustomWhere
{
    Q_OBJECT
public:
    explicit TAccessoriesWhere(QObject *parent = nullptr);
};

// Accessories with their equipment's code, name, model, maker, department, place, person
// responsible, state and acceptance.
class TAccessoriesSet : public TAttachmentSet
{
    Q_OBJECT
public:
    explicit TAccessoriesSet(QObject *parent = nullptr);
    // The accessories the criteria select (of the equipment the operator may see), in id order.
    int Query(const TAccessoriesWhere &where);
    // A statement of the ids of those accessories, for the statistics over the list.
    static QString IdStatement(const TAccessoriesWhere &where, TDBParameters &params);
    // The stored accessory with its equipment's columns put into the list.
    void Reread(int id);
};

class TEqiEventSet : public TAttachmentSet
{
    Q_OBJECT
public:
    explicit TEqiEventSet(QObject *parent = nullptr);
};

// A list controller: one set of an equipment's attachments with the commands on its rows. Save
// and delete go through the workflow steps (rights, confirmation, exactly one row) and then change
// the open list; a refused or failed step leaves the list as it was.
class TAttachmentList : public QObject
{
    Q_OBJECT
public:
    TAttachmentList(const TWorkflowDesc &flow, TAttachmentSet *set, QObject *parent = nullptr);

    TAttachmentSet *Set() const { return m_set; }
    const TWorkflowDesc &Flow() const { return m_flow; }
    int Open(int assetId);
    TRecord Current() const { return m_set->Current(); }
    bool HasCurrent() const { return m_set->HasCurrent(); }
    // A blank record of this equipment (no right is checked here).
    TRecord Blank() const;
    bool Save(TRecord &record);
    bool Delete(const TRecord &record);
    // The right a new record (or a stored one) needs, checked with its message.
    void CheckSave(bool isNew) const;

private:
    const TWorkflowDesc &m_flow;
    TAttachmentSet *m_set;
};

class TAssetEventList : public TAttachmentList
{
    Q_OBJECT
public:
    explicit TAssetEventList(QObject *parent = nullptr);
    TEqiEventSet *Events() const { return m_events; }
    static void CheckView() { TBizOperator::Require(Attachments::EventViewRight); }
    static void CheckEdit() { TBizOperator::Require(Attachments::EventEditRight); }

private:
    TEqiEventSet *m_events;
};

class TAssetAcsList : public TAttachmentList
{
    Q_OBJECT
public:
    explicit TAssetAcsList(QObject *parent = nullptr);
    TAccessoriesSet *Accessories() const { return m_accessories; }
    static void CheckAdd() { TBizOperator::Require(Attachments::AddRight); }
    static void CheckChange() { TBizOperator::Require(Attachments::ChangeRight); }

private:
    TAccessoriesSet *m_accessories;
};

class TAssetDocList : public TAttachmentList
{
    Q_OBJECT
public:
    explicit TAssetDocList(QObject *parent = nullptr);
    TDocumentSet *Documents() const { return m_documents; }
    static void CheckAdd() { TBizOperator::Require(Attachments::AddRight); }
    // The file at path stored as a document of the open equipment (right 118) and listed.
    bool Add(const QString &path);
    static QByteArray Content(int id) { return TDocumentSet::Content(id); }

private:
    TDocumentSet *m_documents;
};
