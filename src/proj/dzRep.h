#pragma once
// Report templates kept in table `report` and the report object every print command works with.
//
// A template belongs to a numbered report group (one per printable window or list). TRep holds
// one report of the engine: the data sets the caller hands over ("d0", "d1", ...), the user
// variables, the span table Show1 reads and the loaded template with its id. TProjRep adds the
// company and operator variables; TPrinter is the same for the line-list windows.

#include "PreparedReport.h"
#include "QuerySet.h"
#include "ReportEngine.h"
#include "ReportTemplate.h"

#include <functional>

class TReportPreviewFrm;

// The template set of one report group: Id and "标题", ordered by title.
class TRepSet : public TRecordSet
{
    Q_OBJECT
public:
    explicit TRepSet(QObject *parent = nullptr);

    TField *IdField;
    TField *TitleField;

    void Open(int groupId);
    int GroupId() const { return m_groupId; }

private:
    int m_groupId = 0;
};

// What an automatic template shows: a list (the visible columns of d0 under a title, with the
// criteria of d1) or a bill (the header fields of d0 above the lines of d1, with totals).
enum class TReportKind { List, Bill };

class TRep
{
public:
    TRep();
    virtual ~TRep();
    TRep(const TRep &) = delete;
    TRep &operator=(const TRep &) = delete;

    TReportEngine &Engine() { return m_engine; }
    const TReportEngine &Engine() const { return m_engine; }

    // A report variable, also a field of the user data set "u". An empty value is kept as one
    // blank; a name asked from "u" that is no variable answers itself.
    void AddVariable(const QString &name, const QVariant &value);
    QVariant Variable(const QString &name) const { return m_engine.Variable(name); }
    void AddDataSet(const QString &name, TDataSet *dataSet);
    // Registers the sets as "d0", "d1", ... in order, after the ones already given.
    void AddDataSets(const QList<TDataSet *> &dataSets);
    QList<TDataSet *> DataSets() const { return m_dataSets; }

    // The span table of Show1: the value stored under fieldName + row, or 1.
    void SetSpanValue(const QString &fieldName, int row, int value);
    int SpanValue(const QString &fieldName, int row) const;

    // What "新建" and a group's first default template are built from.
    void SetAutoLayout(TReportKind kind, const QString &title = QString());
    TReportKind AutoKind() const { return m_autoKind; }
    QString AutoTitle() const { return m_autoTitle; }
    // A template laid out from the data sets given (an empty one without data sets).
    TReportTemplate AutoTemplate() const;

    // ---- templates
    // Clears the report and loads the stored template of that id; an empty or missing design
    // leaves the report empty. Remembers the id for SaveTemplate. A damaged design throws
    // ETemplateError.
    void LoadTemplate(int id);
    // The stored design of a template (empty when it was never designed); *exists tells whether
    // the row is there at all.
    static QByteArray LoadDesign(TDatabase &db, int id, bool *exists = nullptr);
    int TemplateId() const { return m_templateId; }
    TReportTemplate &Template() { return m_engine.Template(); }
    // The designer's save: writes the report into the row of the loaded template, or recreates
    // the row (id and design only) when it vanished meanwhile.
    void SaveTemplate();

    // Loads and lays the template out with the registered data.
    TPreparedReport PrepareTemplate(int id);
    // Loads the template and shows the preview modally (printing and exports are done there).
    virtual void Preview(int id);
    // Loads the template and opens the designer modally. Throws when no designer is installed.
    virtual void Design(int id);

    // Adds a template to the group with the next free id, with the design when one is given,
    // in one transaction; returns the id.
    static int AddTemplate(const QString &title, int groupId, const TReportTemplate *design = nullptr);
    // The first template of a group that has none: the design under the title, in one
    // transaction. Returns its id, or 0 when the group has templates already.
    static int AddFirstTemplate(const QString &title, int groupId, const TReportTemplate &design);
    static void DeleteTemplate(int id);
    static void RenameTemplate(int id, const QString &title);
    // Stores a design for an existing template (used for automatic templates).
    static void StoreDesign(int id, const TReportTemplate &report);

    // The designer: given the report with its template loaded, edits it modally and calls
    // SaveTemplate for its save; its open and save as read and write template files, so a
    // file opened and then saved lands in the loaded template.
    using TDesigner = std::function<void(TRep &)>;
    static void SetDesigner(TDesigner designer);
    static bool HasDesigner();

private:
    TReportEngine m_engine;
    QList<TDataSet *> m_dataSets;
    int m_templateId = 0;
    TReportKind m_autoKind = TReportKind::List;
    QString m_autoTitle;
};

// The report with the company's name, telephone, fax, address and postal code and the login name
// of the current operator as u_Company, u_Tel, u_Fax, u_Address, u_Zip and u_Operator.
class TProjRep : public TRep
{
public:
    TProjRep();
};

// The report object of the line-list windows.
class TPrinter : public TProjRep
{
public:
    using TProjRep::TProjRep;
};
