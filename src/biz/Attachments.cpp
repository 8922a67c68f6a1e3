/*
 * Builds the descriptors of an equipment's photos, documents, accessories and events, their
 * workflows and the accessory criteria. Each descriptor is built once, on its first call, and
 * returned by reference. TAttachmentSet opens one equipment's rows through TRowSource and keeps
 * the open list in step by changing rows in place (Put, Remove) instead of reading it again. The
 * photo and document sets add static helpers that decode pictures, read a file into a record and
 * write stored bytes to a private temporary folder. The list controllers own their set, run save
 * and delete through TWorkflow and change the list only on success, so Open must run before Blank
 * or Save can fill in the equipment id.
 */
#include "Attachments.h"

#include "Errors.h"
#include "RowSource.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace {
using S = QString;

// The caption is given directly; size is passed on to Fld unchanged.
TFieldDesc text(const QString &column, const QString &label, int size)
{
    return Fld(column, label, TFieldType::String, size);
}

// The caption text stays empty and only labelKey is set, so the caption comes from the key rather
// than from this call.
TFieldDesc labelled(const QString &column, int labelKey, TFieldType type, int size = 0)
{
    TFieldDesc f = Fld(column, QString(), type, size);
    f.labelKey = labelKey;
    return f;
}

// A column of the equipment an accessory belongs to, read but never written.
TFieldDesc asset(const QString &column, const QString &label, const QString &expression)
{
    // Joined binds the column to an expression over the joined tables (e, d, a) of the accessory
    // query rather than to a column of accessories itself, which is why it is read only.
    return Joined(text(column, label, 50), expression);
}

// Takes the descriptor by value so it can wrap a Fld or text call inline, e.g. wide(text(...),
// 160).
TFieldDesc wide(TFieldDesc f, int width)
{
    f.width = width;
    return f;
}

// Shared by Documents and DocumentFiles so both have the same visible columns; DocumentFiles
// appends the blob and remarks to this list, which keeps the listed query free of the file bytes.
QList<TFieldDesc> documentFields()
{
    return {HiddenFld(S("Id")),
            HiddenFld(S("EqiId")),
            wide(Fld(S("GetDate"), S("获得日期"), TFieldType::DateTime), 130),
            wide(text(S("Subject"), S("文件名"), 50), 160),
            wide(text(S("FileName"), S("文件来源"), 250), 300),
            text(S("Handman"), S("经办人"), 20)};
}
} // namespace

const TTableDesc &Attachments::Images()
{
    // Photo is a hidden blob in the select list, so each listed row carries its picture's bytes
    // for CurrentPhoto; Ext is hidden but selected because Picture and Scaled need it to pick a
    // decoder.
    static const TTableDesc desc(
        S("eqimages"), S("i"),
        {HiddenFld(S("Id")), HiddenFld(S("EqiId")), Hidden(text(S("Ext"), S("类型"), 10)),
         text(S("Subject"), S("图片名称"), 30), HiddenFld(S("Photo"), TFieldType::Blob)});
    return desc;
}

const TTableDesc &Attachments::Documents()
{
    static const TTableDesc desc(S("eqifile"), S("f"), documentFields());
    return desc;
}

const TTableDesc &Attachments::DocumentFiles()
{
    // Same table and alias as Documents, so a record written through this descriptor is a row the
    // Documents list shows.
    static const TTableDesc desc(S("eqifile"), S("f"),
                                 documentFields() << HiddenFld(S("FileData"), TFieldType::Blob)
                                                  << Hidden(text(S("Remarks"), S("备注"), 250)));
    return desc;
}

const TTableDesc &Attachments::Accessories()
{
    // Alias r matches the from clause TAccessoriesSet passes, and the asset expressions use that
    // clause's aliases e, a and d; changing one side alone breaks the select.
    static const TTableDesc desc(S("accessories"), S("r"),
                                 {HiddenFld(S("Id")),
                                  HiddenFld(S("EqiId")),
                                  asset(S("AssetCode"), S("设备编号"), S("e.Code")),
                                  asset(S("AssetName"), S("设备名称"), S("e.EqiName")),
                                  asset(S("AssetPartno"), S("型号规格"), S("e.PartNo")),
                                  asset(S("AssetManufactory"), S("制造厂家"), S("e.Manufactory")),
                                  asset(S("AssetUseDept"), S("使用部门"), S("d.Name")),
                                  asset(S("AssetFixplace"), S("安装地点"), S("e.Fixplace")),
                                  asset(S("AssetFunctionary"), S("操作员"), S("e.Functionary")),
                                  asset(S("AssetStatus"), S("设备状况"), S("a.Name")),
                                  asset(S("AssetChkacpt"), S("验收情况"), S("e.ChkAcpt")),
                                  text(S("ProductName"), S("附件名称"), 50),
                                  text(S("PartNo"), S("型号规格"), 50),
                                  text(S("Madein"), S("产地"), 50),
                                  text(S("Unit"), S("单位"), 20),
                                  text(S("ClassA"), S("分类"), 30),
                                  labelled(S("S1"), 43, TFieldType::String, 50),
                                  labelled(S("S2"), 44, TFieldType::String, 50),
                                  labelled(S("S3"), 45, TFieldType::String, 50),
                                  labelled(S("F1"), 47, TFieldType::Float),
                                  labelled(S("F2"), 48, TFieldType::Float),
                                  labelled(S("F3"), 49, TFieldType::Float),
                                  text(S("Remark"), S("备注"), 50)});
    return desc;
}

const TTableDesc &Attachments::Events()
{
    // Built in a lambda because the date field's display format has to be set after it is
    // constructed, which a plain brace list cannot do.
    static const TTableDesc desc = [] {
        TFieldDesc date = wide(Fld(S("EvnDate"), S("日期"), TFieldType::DateTime), 90);
        date.format = S("yyyy-MM-dd");
        return TTableDesc(S("eqievents"), S("v"),
                          {HiddenFld(S("Id")),
                           HiddenFld(S("EqiId")), date,
                           wide(Fld(S("Details"), S("事件内容"), TFieldType::Memo), 420)});
    }();
    return desc;
}

const TCriteriaDesc &Attachments::AccessoryCriteria()
{
    using C = TCriterionDesc;
    // Each entry is a where field's name, caption, test and the columns it applies to; the entries
    // without a column are declared as fields only, and accessoryConditions reads F11 and F12
    // itself.
    static const TCriteriaDesc desc({
        {S("Id"), QString(), C::Equals, {S("r.Id")}},
        {S("AstId"), QString(), C::Equals, {S("r.EqiId")}},
        {S("ProductName"), S("附件名称"), C::Contains, {S("r.ProductName")}},
        {S("PartNo"), S("规格型号"), C::Contains, {S("r.PartNo")}},
        {S("Madein"), S("产地"), C::Contains, {S("r.Madein")}},
        {S("ClassA"), S("分类"), C::Is, {S("r.ClassA")}, 30},
        // The catalog node and the department are picked: the panel shows the name, the list
        // takes the code and everything below it.
        {S("AssetClass"), S("设备分类"), C::Is, {}},
        {S("AssetCataCode"), QString(), C::StartsWith, {S("c.Code")}},
        {S("AssetDept"), S("使用部门"), C::Is, {}},
        {S("AssetDeptCode"), QString(), C::StartsWith, {S("d.Code")}},
        // The range on F1 is applied by the set (a number, not a text test).
        {S("F11"), QString(), C::Is, {}},
        {S("F12"), QString(), C::Is, {}},
        {S("AssetCode"), S("设备编号"), C::Contains, {S("e.Code")}},
        {S("AssetName"), S("设备名称"), C::Contains, {S("e.EqiName")}},
    });
    return desc;
}

TWorkflowDesc Attachments::RecordFlow(const QString &name, const TTableDesc &table, int create,
                                      int save, int remove)
{
    // View, print and the stamps keep TWorkflowDesc's defaults; the table is held by pointer, so
    // it must be one of the static descriptors above.
    TWorkflowDesc d;
    d.name = name;
    d.table = &table;
    d.kind = TRecordKind::Record;
    d.createRight = create;
    d.saveRight = save;
    d.deleteRight = remove;
    return d;
}

const TWorkflowDesc &Attachments::DocumentFlow()
{
    // Writes through DocumentFiles, not Documents, so saving stores FileData and Remarks too;
    // creating and saving both need AddRight.
    static const TWorkflowDesc desc =
        RecordFlow(S("设备文档"), DocumentFiles(), AddRight, AddRight, DeleteRight);
    return desc;
}

const TWorkflowDesc &Attachments::AccessoryFlow()
{
    // A new accessory needs AddRight while a stored one is changed under ChangeRight (see
    // CheckSave).
    static const TWorkflowDesc desc =
        RecordFlow(S("设备附件"), Accessories(), AddRight, ChangeRight, DeleteRight);
    return desc;
}

const TWorkflowDesc &Attachments::EventFlow()
{
    static const TWorkflowDesc desc = [] {
        // A create right of 0 makes CheckSave fall back to the save right, so adding an event also
        // needs EventEditRight; the view right is set here because RecordFlow does not take one.
        TWorkflowDesc d = RecordFlow(S("设备记事"), Events(), 0, EventEditRight, EventEditRight);
        d.viewRight = EventViewRight;
        return d;
    }();
    return desc;
}

QString Attachments::CleanFileName(const QString &path)
{
    // Cuts at the last '/' and then at the last '\', so either kind of path reduces to the bare
    // name: C:\docs\a:b.pdf becomes a:b.pdf, and with the colon removed, ab.pdf.
    QString name = path.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    // Control characters and colons go before trimming, so a name made only of them ends up empty
    // and gets the default.
    name.removeIf(
        [](QChar c) { return c.category() == QChar::Other_Control || c == QLatin1Char(':'); });
    name = name.trimmed();
    // Empty, "." and ".." would name the folder itself or its parent when joined to a directory in
    // TDocumentCopies::Write, so they become "document".
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return S("document");
    return name;
}

// ---------------------------------------------------------------------------------------------
// TAttachmentSet

TAttachmentSet::TAttachmentSet(const TTableDesc &desc, QString from, QString assetColumn,
                               QObject *parent)
    : TRecordSet(parent)
    , m_desc(desc)
    , m_from(std::move(from))
    , m_assetColumn(std::move(assetColumn))
{
    // Declares the descriptor's fields on this set before any query runs, so FieldByName finds the
    // columns the select list returns.
    m_desc.DeclareFields(*this);
}

QString TAttachmentSet::From() const
{
    // With no explicit from clause the table is read under its alias, e.g. "eqimages i".
    return m_from.isEmpty() ? m_desc.Table() + QLatin1Char(' ') + m_desc.Alias() : m_from;
}

int TAttachmentSet::Open(int assetId)
{
    // Stored before the query, so AssetId, Blank and Save use this equipment even when it has no
    // rows.
    m_assetId = assetId;
    const TRowSource source(From());
    // Starts from the source's own conditions, then narrows them to the one equipment through the
    // asset column.
    TWhereBuilder where = source.Where();
    where.Add(m_assetColumn + S("=:EqiId"), {DBParam(S("EqiId"), assetId)});
    return OpenSql(source.Select(m_desc.SelectList(), where,
                                 S("order by %1.%2").arg(m_desc.Alias(), m_desc.IdColumn())),
                   where.Params());
}

bool TAttachmentSet::HasCurrent() const
{
    // Eof is checked as well because an active, non-empty set can stand past its last row.
    return Active() && RecordCount() > 0 && !DataSet()->Eof();
}

TRecord TAttachmentSet::Current() const
{
    // Without a current row this gives a blank record bound to the same descriptor, so callers can
    // still read columns by name.
    return HasCurrent() ? TRecord::FromDataSet(m_desc, *DataSet()) : TRecord(&m_desc);
}

void TAttachmentSet::Put(const TRecord &record)
{
    QVariantMap values;
    for (const QString &c : record.Columns())
        values.insert(c, record.Value(c));
    // MirrorUpdate reports false when no listed row has the id, as for a record just inserted, and
    // then the row is appended instead.
    if (!MirrorUpdate(m_desc.IdColumn(), record.Id(), values))
        MirrorAppend(values);
}

void TAttachmentSet::Remove(int id)
{
    // Only the listed row goes; TAttachmentList::Delete calls this after the workflow has deleted
    // the stored row.
    MirrorDelete(m_desc.IdColumn(), id);
}

// ---------------------------------------------------------------------------------------------
// Photos

TEqiImageSet::TEqiImageSet(QObject *parent)
    : TAttachmentSet(Attachments::Images(), QString(), S("i.EqiId"), parent)
{
}

QByteArray TEqiImageSet::Format(const QString &ext)
{
    // Compared lower-cased with the dot, so ".JPG" and ".jpg" pick the same reader.
    const QString e = ext.toLower();
    if (e == QLatin1String(".jpg") || e == QLatin1String(".jpeg"))
        return "JPEG";
    if (e == QLatin1String(".bmp"))
        return "BMP";
    if (e == QLatin1String(".ico"))
        return "ICO";
    // EMF and WMF both map to "WMF", which Scaled answers with a null image without decoding.
    if (e == QLatin1String(".emf") || e == QLatin1String(".wmf"))
        return "WMF";
    // Any other extension, e.g. ".png", throws before any bytes are looked at.
    throw EUserError(S("未知的图片格式!"));
}

QImage TEqiImageSet::Picture(const QString &ext, const QByteArray &data)
{
    // An invalid QSize means no bound, so the picture is read at full size.
    return Scaled(ext, data, QSize());
}

QImage TEqiImageSet::Scaled(const QString &ext, const QByteArray &data, const QSize &bounds)
{
    // Format runs first, so an unknown extension throws even when data is empty.
    const QByteArray format = Format(ext);
    if (data.isEmpty() || format == "WMF")
        return QImage();
    QBuffer buffer;
    buffer.setData(data);
    // The format is a hint only: a photo saved as ".jpg" that really is a bitmap still shows.
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    // Only shrinks: a 4000x3000 photo with bounds 200x200 is read at 200x150, while a 100x80 one
    // stays as it is; when the header gives no valid size, no scaling is set.
    if (bounds.isValid() && size.isValid() &&
        (size.width() > bounds.width() || size.height() > bounds.height()))
        reader.setScaledSize(size.scaled(bounds, Qt::KeepAspectRatio));
    // Returns a null image when the bytes do not decode.
    return reader.read();
}

QByteArray TEqiImageSet::CurrentPhoto() const
{
    return HasCurrent() ? FieldByName(S("Photo"))->AsBytes() : QByteArray();
}

int TEqiImageSet::Add(TRecord &image)
{
    // Lower-cases the stored extension so every stored row has one spelling for Format to check.
    image.SetValue(S("Ext"), image.AsString(S("Ext")).toLower());
    return TTableWriter(Attachments::Images()).Insert(image);
}

bool TEqiImageSet::Rename(int id, const QString &subject)
{
    return TTableWriter(Attachments::Images())
        .Update(TRecord::Keyed(Attachments::Images(), id, {{S("Subject"), subject}}));
}

bool TEqiImageSet::Replace(int id, const QString &ext, const QByteArray &data)
{
    // Empty data writes a null Photo and leaves Ext unchanged; otherwise bytes and extension are
    // written together, so the extension matches the bytes.
    QVariantMap values{{S("Photo"), data.isEmpty() ? QVariant() : QVariant(data)}};
    if (!data.isEmpty())
        values.insert(S("Ext"), ext.toLower());
    return TTableWriter(Attachments::Images())
        .Update(TRecord::Keyed(Attachments::Images(), id, values));
}

bool TEqiImageSet::Delete(int id)
{
    return TTableWriter(Attachments::Images()).Delete(id);
}

// ---------------------------------------------------------------------------------------------
// Documents

TDocumentSet::TDocumentSet(QObject *parent)
    : TAttachmentSet(Attachments::Documents(), QString(), S("f.EqiId"), parent)
{
}

TRecord TDocumentSet::FromFile(int assetId, const QString &path, const QDateTime &now,
                               const QString &handman)
{
    QFile file(path);
    // The file is opened before the record is built, so an unreadable path throws without
    // producing a partial record.
    if (!file.open(QIODevice::ReadOnly))
        throw EUserError(
            S("无法读取文件“%1”: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    TRecord r(&Attachments::DocumentFiles());
    // Id 0, as in TAttachmentList::Blank, is what a record not yet stored carries.
    r.SetId(0);
    r.SetValue(S("EqiId"), assetId);
    r.SetValue(S("GetDate"), now);
    // Subject keeps only the cleaned bare name, while FileName keeps the whole path in native
    // separators as the file's source.
    r.SetValue(S("Subject"), Attachments::CleanFileName(path));
    r.SetValue(S("FileName"), QDir::toNativeSeparators(path));
    // The whole file is read into memory at once.
    r.SetValue(S("FileData"), file.readAll());
    r.SetValue(S("Handman"), handman);
    r.SetValue(S("Remarks"), QString());
    return r;
}

QByteArray TDocumentSet::Content(int id)
{
    // Read on demand by id because the Documents list does not select FileData; a null scalar
    // converts to an empty byte array.
    return TDatabase::Instance()
        .Scalar(S("select FileData from eqifile where Id=:Id"), {DBParam(S("Id"), id)})
        .toByteArray();
}

// The XXXXXX pattern lets QTemporaryDir make a unique folder for each instance, and by default it
// removes the folder and its files when destroyed.
TDocumentCopies::TDocumentCopies()
    : m_dir(QDir::tempPath() + S("/plantdesk-documents-XXXXXX"))
{
    // The copies are the operator's own: nobody else on the workstation reads or replaces them.
    if (m_dir.isValid())
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString TDocumentCopies::Write(const QString &fileName, const QByteArray &content)
{
    // A folder that could not be created is reported only when the first copy is written.
    if (!m_dir.isValid())
        throw EUserError(S("无法建立临时文件夹: %1").arg(m_dir.errorString()));
    // Cleaning the name keeps the file inside the folder: any path parts or ".." in the stored
    // name are dropped.
    const QString path = m_dir.filePath(Attachments::CleanFileName(fileName));
    QFile file(path);
    // A short write counts as a failure, the same as a failed open.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(content) != content.size())
        throw EUserError(
            S("无法写入文件“%1”: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    // The copy is made readable and writable by the owner only, matching the folder.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

// ---------------------------------------------------------------------------------------------
// Accessories and events

TAccessoriesWhere::TAccessoriesWhere(QObject *parent)
    : TCustomWhere(parent)
{
    // Declares a field for each criterion, so FieldByName finds F11, F12 and the others when the
    // conditions are built.
    Attachments::AccessoryCriteria().DeclareFields(*this);
}

TAccessoriesSet::TAccessoriesSet(QObject *parent)
    : TAttachmentSet(
          Attachments::Accessories(),
          S("accessories r left join equipments e on r.EqiId=e.Id left join equistatus a on "
            "e.StatusId=a.Id left join department d on e.UseDeptId=d.Id left join equicatas c "
            "on e.CataId=c.Id"),
          S("r.EqiId"), parent)
{
}

namespace {
// The list's conditions: the operator's restriction that comes with the source, the criteria
// and the range on F1.
TWhereBuilder accessoryConditions(const QString &from, const TAccessoriesWhere &where)
{
    // Starts from the source's own restriction plus the declared criteria, then adds the numeric
    // tests on F1 that the criteria do not express.
    TWhereBuilder builder = TRowSource(from).Where(Attachments::AccessoryCriteria(), where);
    // F11 gives the lower bound and F12 the upper bound on r.F1.
    for (const auto &[name, test] : {std::pair{"F11", ">="}, std::pair{"F12", "<="}}) {
        const TField *f = where.FieldByName(QLatin1String(name));
        bool ok = false;
        const double value = f->AsString().toDouble(&ok);
        // A bound is added only when the field is set and its text parses as a number: F11 "10"
        // adds r.F1>=:F11 with 10.0, while "abc" adds nothing.
        if (TCustomWhere::IsSet(f) && ok)
            builder.Add(S("r.F1%1:%2").arg(QLatin1String(test), QLatin1String(name)),
                        {DBParam(QLatin1String(name), value)});
    }
    return builder;
}
} // namespace

QString TAccessoriesSet::IdStatement(const TAccessoriesWhere &where, TDBParameters &params)
{
    // Selects ids only, so the status table is not joined; the criteria use the e, d and c
    // aliases, which this clause keeps.
    const QString from =
        S("accessories r left join equipments e on r.EqiId=e.Id left join "
          "department d on e.UseDeptId=d.Id left join equicatas c on e.CataId=c.Id");
    const TWhereBuilder builder = accessoryConditions(from, where);
    // The caller gets the parameters through params and runs the returned statement with them.
    params = builder.Params();
    return TRowSource(from).Select(S("r.Id"), builder);
}

void TAccessoriesSet::Reread(int id)
{
    // Uses the list's own select list and from clause, so the equipment columns of the row are
    // filled as in the list.
    const TRecord stored =
        TRecord::Read(m_desc, S("select %1 from %2 where r.Id=:Id").arg(m_desc.SelectList(), From()),
                      {DBParam(S("Id"), id)});
    // When the read finds no row, the record has no Id and the list is left as it is.
    if (stored.Has(S("Id")))
        Put(stored);
}

int TAccessoriesSet::Query(const TAccessoriesWhere &where)
{
    const TRowSource source(From());
    // AssetId is not changed here; it keeps whatever Open last set.
    const TWhereBuilder builder = accessoryConditions(From(), where);
    return OpenSql(source.Select(m_desc.SelectList(), builder, S("order by r.Id")),
                   builder.Params());
}

TEqiEventSet::TEqiEventSet(QObject *parent)
    : TAttachmentSet(Attachments::Events(), QString(), S("v.EqiId"), parent)
{
}

// ---------------------------------------------------------------------------------------------
// List controllers

TAttachmentList::TAttachmentList(const TWorkflowDesc &flow, TAttachmentSet *set, QObject *parent)
    : QObject(parent)
    , m_flow(flow)
    , m_set(set)
{
    // The controller takes ownership of the set, so subclasses pass a new set and it is deleted
    // with the controller.
    m_set->setParent(this);
}

int TAttachmentList::Open(int assetId)
{
    return m_set->Open(assetId);
}

TRecord TAttachmentList::Blank() const
{
    // Uses the flow's table, so a document blank carries DocumentFiles' FileData and Remarks
    // columns.
    TRecord r(m_flow.table);
    r.SetId(0);
    r.SetValue(S("EqiId"), m_set->AssetId());
    return r;
}

void TAttachmentList::CheckSave(bool isNew) const
{
    // A new record needs the create right when the flow has one, else the save right; for events
    // the create right is 0, so EventEditRight applies.
    TBizOperator::Require(isNew && m_flow.createRight > 0 ? m_flow.createRight : m_flow.saveRight);
}

bool TAttachmentList::Save(TRecord &record)
{
    // A record with no valid equipment id takes the open one's, so records built without it still
    // land on this equipment.
    if (record.IsNull(S("EqiId")) || record.AsInteger(S("EqiId")) < 1)
        record.SetValue(S("EqiId"), m_set->AssetId());
    if (!TWorkflow(m_flow).Save(record))
        return false;
    // The list changes only after a successful save, so a refused or failed save leaves it
    // untouched.
    m_set->Put(record);
    return true;
}

bool TAttachmentList::Delete(const TRecord &record)
{
    if (!TWorkflow(m_flow).Delete(record))
        return false;
    // The listed row is removed only after the workflow's delete succeeded.
    m_set->Remove(record.Id());
    return true;
}

TAssetEventList::TAssetEventList(QObject *parent)
    : TAttachmentList(Attachments::EventFlow(), new TEqiEventSet, parent)
{
    // The cast holds because this constructor passed a TEqiEventSet to the base.
    m_events = static_cast<TEqiEventSet *>(Set());
}

TAssetAcsList::TAssetAcsList(QObject *parent)
    : TAttachmentList(Attachments::AccessoryFlow(), new TAccessoriesSet, parent)
{
    m_accessories = static_cast<TAccessoriesSet *>(Set());
}

TAssetDocList::TAssetDocList(QObject *parent)
    : TAttachmentList(Attachments::DocumentFlow(), new TDocumentSet, parent)
{
    m_documents = static_cast<TDocumentSet *>(Set());
}

bool TAssetDocList::Add(const QString &path)
{
    // Checks AddRight before the file is read, so without the right the file is never loaded.
    CheckAdd();
    QDateTime now = QDateTime::currentDateTime();
    // Drops the milliseconds, so the stored time holds whole seconds.
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    TRecord document =
        TDocumentSet::FromFile(Set()->AssetId(), path, now, TBizOperator::LoginName());
    return Save(document);
}
