/*
 * Stores report templates in table report (Title, GrpId and the design blob Fr3File) and drives
 * the report engine for printing. TRepSet lists one group's templates. TRep collects data sets and
 * variables, loads a template by id into its engine, and prepares it, previews it or hands it to
 * the designer; designs go back through writeDesign. The designer is a single std::function shared
 * by the process, set with SetDesigner.
 */
#include "dzRep.h"

#include "AutoLayout.h"
#include "Company.h"
#include "Errors.h"
#include "Prompts.h"
#include "ReportPreviewFrm.h"
#include "dzProj.h"

#include <QBuffer>

namespace {

TRep::TDesigner &designer()
{
    // A function-local static, so it exists before the first SetDesigner call regardless of static
    // initialisation order.
    static TRep::TDesigner d;
    return d;
}

// Stores the design as the blob :Fr3File of the template :Id; with an insert statement, a row
// that vanished is recreated.
void writeDesign(int id, const TReportTemplate &report, const QString &insertSql = QString())
{
    // The buffer reads from design, so both are locals that outlive the ExecSQL call below.
    QByteArray design = report.ToJson();
    QBuffer stream(&design);
    stream.open(QIODevice::ReadOnly);
    const QString update = QStringLiteral("update report set Fr3File=:Fr3File where Id=:Id");
    const TDBParameters params{DBParam(QStringLiteral("Id"), id)};
    const TxDBParameters blobs{BlobParam(QStringLiteral("Fr3File"), &stream)};
    // Without an insert statement, an update that matches no row writes nothing.
    if (insertSql.isEmpty())
        TDatabase::Instance().ExecSQL(update, params, blobs);
    else
        TDatabase::Instance().UpdateOrInsert(update, insertSql, params, blobs);
}

} // namespace

// ---- TRepSet

TRepSet::TRepSet(QObject *parent)
    : TRecordSet(parent)
{
    IdField = AddField(TFieldType::Integer, QStringLiteral("Id"), -1, false, QStringLiteral("Id"));
    TitleField =
        AddField(TFieldType::String, QStringLiteral("Title"), 100, true, QStringLiteral("标题"));
}

void TRepSet::Open(int groupId)
{
    // Kept for GroupId().
    m_groupId = groupId;
    OpenSql(QStringLiteral("select Id,Title from report where GrpId=:GroupId order by Title"),
            {DBParam(QStringLiteral("GroupId"), groupId)});
}

// ---- TRep

TRep::TRep()
{
    // Empty values are stored as one blank by AddVariable.
    m_engine.SetUserVariableRules({.emptyAsBlank = false, .unknownAnswersName = true});
}

TRep::~TRep() = default;

void TRep::AddVariable(const QString &name, const QVariant &value)
{
    // Invalid, null and empty-string values all become " ". An int 0 is kept, because its text "0"
    // is not empty.
    const bool empty = !value.isValid() || value.isNull() || value.toString().isEmpty();
    m_engine.SetVariable(name, empty ? QVariant(QStringLiteral(" ")) : value);
}

void TRep::AddDataSet(const QString &name, TDataSet *dataSet)
{
    m_engine.SetDataSet(name, dataSet);
    // A set registered under two names is listed once in m_dataSets. A null set goes to the engine
    // but not into the list.
    if (dataSet && !m_dataSets.contains(dataSet))
        m_dataSets.append(dataSet);
}

void TRep::AddDataSets(const QList<TDataSet *> &dataSets)
{
    // Numbering continues from the sets already listed: with one set present, the new ones become
    // "d1", "d2", and so on.
    const int first = int(m_dataSets.size());
    for (int i = 0; i < dataSets.size(); ++i)
        AddDataSet(QStringLiteral("d%1").arg(first + i), dataSets[i]);
}

void TRep::SetSpanValue(const QString &fieldName, int row, int value)
{
    m_engine.SetSpanValue(fieldName, row, value);
}

int TRep::SpanValue(const QString &fieldName, int row) const
{
    return m_engine.SpanValue(fieldName, row);
}

void TRep::SetAutoLayout(TReportKind kind, const QString &title)
{
    m_autoKind = kind;
    m_autoTitle = title;
}

TReportTemplate TRep::AutoTemplate() const
{
    TDataSet *d0 = m_engine.DataSet(QStringLiteral("d0"));
    TDataSet *d1 = m_engine.DataSet(QStringLiteral("d1"));
    if (!d0)
        return TReportTemplate();
    // A bill without d1 falls back to a list of d0 with no criteria.
    if (m_autoKind == TReportKind::Bill && d1)
        return ReportAutoLayout::BillLayout(*d0, *d1, m_autoTitle);
    return ReportAutoLayout::ListLayout(*d0, d1, m_autoTitle);
}

QByteArray TRep::LoadDesign(TDatabase &db, int id, bool *exists)
{
    auto query = db.CreateCommand(QStringLiteral("select Fr3File from report where Id=:Id"));
    query->Bind(QStringLiteral("Id"), id);
    query->Exec();
    QByteArray design;
    const bool found = query->Next();
    // A NULL blob stays empty.
    if (found && !query->IsNull(0))
        design = query->Blob(0);
    query->Finish();
    if (exists)
        *exists = found;
    // A design of only whitespace counts as none.
    return design.trimmed().isEmpty() ? QByteArray() : design;
}

void TRep::LoadTemplate(int id)
{
    // Reset first, so if LoadDesign or FromJson throws, the report is left empty with id 0 rather
    // than keeping the previous template.
    m_engine.SetTemplate(TReportTemplate());
    m_templateId = 0;
    const QByteArray design = LoadDesign(TDatabase::Instance(), id);
    if (!design.isEmpty())
        m_engine.SetTemplate(TReportTemplate::FromJson(design));
    // The id is set even when the design is empty, so saving a never-designed template writes into
    // its row.
    m_templateId = id;
}

void TRep::SaveTemplate()
{
    writeDesign(m_templateId, m_engine.Template(),
                QStringLiteral("insert into report (Fr3File,Id)values(:Fr3File,:Id)"));
}

TPreparedReport TRep::PrepareTemplate(int id)
{
    LoadTemplate(id);
    return m_engine.Prepare();
}

void TRep::Preview(int id)
{
    TReportPreviewFrm preview(PrepareTemplate(id), TPrompts::ActiveParent());
    Prompts().Run(preview);
}

void TRep::Design(int id)
{
    // A copy, so a SetDesigner call made while the designer runs cannot destroy the function being
    // executed.
    const TDesigner run = designer();
    if (!run)
        throw EError(QStringLiteral("报表设计器不可用."));
    // Loading happens only after the designer check, so a missing designer leaves the current
    // template untouched.
    LoadTemplate(id);
    run(*this);
}

int TRep::AddTemplate(const QString &title, int groupId, const TReportTemplate *design)
{
    TDatabase &db = TDatabase::Instance();
    TTransaction transaction(db);
    const int id = db.InsertWithNewId(QStringLiteral("report"), [&](int newId) {
        return db.ExecSQL(QStringLiteral("insert into report(Id,GrpId,Title)values(:Id,:GroupId,:Title)"),
                          {DBParam(QStringLiteral("Id"), newId), DBParam(QStringLiteral("GroupId"), groupId),
                           DBParam(QStringLiteral("Title"), title)});
    });
    // Without a non-empty design, the row holds only id, group and title; Fr3File is not written,
    // and LoadDesign later returns empty.
    if (design && !design->IsEmpty())
        writeDesign(id, *design);
    transaction.commit();
    return id;
}

int TRep::AddFirstTemplate(const QString &title, int groupId, const TReportTemplate &design)
{
    TDatabase &db = TDatabase::Instance();
    TTransaction transaction(db);
    // Scalar gives an invalid QVariant when no row exists. Any row means the group already has
    // templates: 0 is returned without commit.
    if (db.Scalar(QStringLiteral("select 1 from report where GrpId=:GroupId"),
                  {DBParam(QStringLiteral("GroupId"), groupId)})
            .isValid())
        return 0;
    const int id = AddTemplate(title, groupId, &design);
    transaction.commit();
    return id;
}

void TRep::DeleteTemplate(int id)
{
    TDatabase::Instance().ExecSQL(QStringLiteral("delete from report where Id=:Id"),
                                  {DBParam(QStringLiteral("Id"), id)});
}

void TRep::RenameTemplate(int id, const QString &title)
{
    TDatabase::Instance().ExecSQL(QStringLiteral("update report set Title=:Title where Id=:Id"),
                                  {DBParam(QStringLiteral("Title"), title),
                                   DBParam(QStringLiteral("Id"), id)});
}

void TRep::StoreDesign(int id, const TReportTemplate &report)
{
    writeDesign(id, report);
}


void TRep::SetDesigner(TDesigner d)
{
    // Replaces any earlier designer. An empty function makes HasDesigner false and Design throw.
    designer() = std::move(d);
}

bool TRep::HasDesigner()
{
    return bool(designer());
}

// ---- TProjRep

TProjRep::TProjRep()
{
    const TCompany &company = TCompany::Instance();
    // The company values are read once, at construction; later changes do not reach this report.
    AddVariable(QStringLiteral("u_Company"), company.CompanyName);
    AddVariable(QStringLiteral("u_Tel"), company.Tel);
    AddVariable(QStringLiteral("u_Fax"), company.Fax);
    AddVariable(QStringLiteral("u_Address"), company.Address);
    AddVariable(QStringLiteral("u_Zip"), company.Zip);
    // Before a login this is empty and is stored as " " by AddVariable.
    AddVariable(QStringLiteral("u_Operator"), dzProj::CurrentOperator().LoginId);
}
