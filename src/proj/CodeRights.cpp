/*
 * Reads and writes each operator's equipment restriction and turns a restriction into WHERE
 * conditions on equipment queries. LoadAll and LoadOne both go through loadRights, which starts
 * one record per operator and then fills it from the coderight rows and from the deptrights rows
 * joined to their departments; SaveAll rewrites both tables inside one transaction.
 * PrepareCodeRight stores the logged-in operator's record in the static behind CurrentCodeRight.
 * The two-argument AddSourceRestriction reads that static at each call, so a query built before
 * PrepareCodeRight runs sees the default record. AddSourceRestriction finds every equipment alias
 * in a FROM text and applies AddCodeRightConditions to each.
 */
#include "CodeRights.h"

#include "dzProj.h"

#include <QHash>
#include <QRegularExpression>

namespace {
// A null column reads as false, as does zero; any other integer is true.
bool flag(const TRawQuery &q, int column)
{
    return !q.IsNull(column) && q.Int(column) != 0;
}

// A null column gives a null QString, which callers see as empty.
QString text(const TRawQuery &q, int column)
{
    return q.IsNull(column) ? QString() : q.Value(column).toString();
}
} // namespace

TCodeRightSet::TCodeRightSet(QObject *parent)
    : TQuerySet(parent)
{
    // Every field gets the same two trailing arguments; the size is a length for String columns
    // and -1 for the others.
    const auto add = [this](TFieldType type, const char *column, int size) {
        return AddField(type, QString::fromLatin1(column), size, true, QString());
    };
    LoginIdFld = add(TFieldType::String, "LoginId", 30);
    IsFreeFld = add(TFieldType::Boolean, "IsFree", -1);
    PrefixFld = add(TFieldType::String, "Prefix", 50);
    PostfixFld = add(TFieldType::String, "Postfix", 50);
    BeginIntFld = add(TFieldType::Integer, "BeginInt", -1);
    EndIntFld = add(TFieldType::Integer, "EndInt", -1);
    DigitFld = add(TFieldType::Integer, "Digit", -1);
    DeptSqlFld = add(TFieldType::Memo, "DeptSql", -1);
    ValueVisibleFld = add(TFieldType::Boolean, "ValueVisible", -1);
    PartnoVisibleFld = add(TFieldType::Boolean, "PartnoVisible", -1);
    FactoryVisibleFld = add(TFieldType::Boolean, "FactoryVisible", -1);
    DayEditFld = add(TFieldType::Boolean, "DayEdit", -1);
    ChangeHintFld = add(TFieldType::Boolean, "ChangeHint", -1);
    NotesFld = add(TFieldType::String, "Notes", 200);
}

namespace {
// The records of every operator but "sa", or of the one named by loginId when it is not null.
TCodeRightList loadRights(const QString *loginId)
{
    // run binds :LoginId only when one login is asked for, and each query below adds its LoginId
    // clause under the same condition, so the placeholder and its binding always appear together.
    TDatabase &db = TDatabase::Instance();
    const auto run = [&](const QString &sql) {
        auto q = db.CreateCommand(sql);
        if (loginId)
            q->Bind(QStringLiteral("LoginId"), *loginId);
        q->Exec();
        return q;
    };
    TCodeRightList list;
    // Maps a login to its position in list so the two later queries attach their rows to the right
    // record; if operator held a login twice, the later position wins and the earlier record keeps
    // its defaults.
    QHash<QString, qsizetype> index;
    {
        // The operator table decides which records exist; 'sa' is always left out, so
        // LoadOne("sa") finds nothing.
        auto q = run(QStringLiteral("select LoginId from operator where LoginId<>'sa'") +
                     (loginId ? QStringLiteral(" and LoginId=:LoginId") : QString()));
        while (q->Next()) {
            TCodeRightData r;
            r.LoginId = text(*q, 0);
            index.insert(r.LoginId, list.size());
            list << r;
        }
    }
    // The returned pointer into list stays valid because nothing is appended to list after the
    // first query.
    const auto find = [&](const QString &id) -> TCodeRightData * {
        const auto it = index.constFind(id);
        return it == index.cend() ? nullptr : &list[*it];
    };
    {
        // Only these columns are read, so Postfix, BeginInt, EndInt, Digit and Notes keep their
        // defaults; a coderight row whose login has no record is skipped, and a second row for the
        // same login overwrites the first.
        auto q = run(QStringLiteral("select LoginId, IsFree, Prefix, ValueVisible, PartnoVisible, "
                                    "FactoryVisible, DayEdit, ChangeHint from coderight") +
                     (loginId ? QStringLiteral(" where LoginId=:LoginId") : QString()));
        while (q->Next()) {
            TCodeRightData *r = find(text(*q, 0));
            if (!r)
                continue;
            r->IsFree = flag(*q, 1);
            r->Prefix = text(*q, 2);
            r->ValueVisible = flag(*q, 3);
            r->PartnoVisible = flag(*q, 4);
            r->FactoryVisible = flag(*q, 5);
            r->DayEdit = flag(*q, 6);
            r->ChangeHint = flag(*q, 7);
        }
    }
    {
        // The inner join drops rights whose department is gone; ordering by r.Id returns
        // departments in the order SaveAll wrote them, since it numbers them upward in list order.
        auto q =
            run(QStringLiteral("select r.OperatorId, r.DeptId, d.Code, d.Name from deptrights r "
                               "inner join department d on r.DeptId=d.Id") +
                (loginId ? QStringLiteral(" where r.OperatorId=:LoginId") : QString()) +
                QStringLiteral(" order by r.Id"));
        while (q->Next()) {
            TCodeRightData *r = find(text(*q, 0));
            if (!r)
                continue;
            TDeptData dept;
            dept.Id = int(q->Int(1));
            dept.Code = text(*q, 2);
            dept.Name = text(*q, 3);
            r->Depts << dept;
        }
    }
    return list;
}
} // namespace

TCodeRightList TCodeRightSet::LoadAll()
{
    return loadRights(nullptr);
}

std::optional<TCodeRightData> TCodeRightSet::LoadOne(const QString &loginId)
{
    // An empty list means 'sa' or no such operator; otherwise the first record is the one whose
    // login matched.
    TCodeRightList list = loadRights(&loginId);
    if (list.isEmpty())
        return std::nullopt;
    return list.first();
}

void TCodeRightSet::SaveAll(const TCodeRightList &rights)
{
    TDatabase &db = TDatabase::Instance();
    // Both deletes and every insert run in this transaction and take effect only at commit.
    TTransaction transaction(db);
    // Everything stored is removed first, so an operator missing from rights loses its
    // restriction.
    db.ExecSQL(QStringLiteral("delete from coderight"));
    db.ExecSQL(QStringLiteral("delete from deptrights"));
    // Both insert commands are created once and rebound for each row.
    auto insertRight = db.CreateCommand(QStringLiteral(
        "insert into coderight( LoginId, IsFree, Prefix, ValueVisible, PartnoVisible, "
        "FactoryVisible, DayEdit, ChangeHint ) values (:LoginId,:IsFree,:Prefix,:ValueVisible,"
        ":PartnoVisible,:FactoryVisible,:DayEdit,:ChangeHint)"));
    auto insertDept = db.CreateCommand(QStringLiteral(
        "insert into deptrights(Id, OperatorId, DeptId)values(:Id,:OperatorId,:DeptId)"));
    // All department rows are counted first so their ids can be reserved with a single NewIds
    // call.
    qsizetype deptCount = 0;
    for (const TCodeRightData &r : rights)
        deptCount += r.Depts.size();
    // id starts one below the value NewIds returns and each insert pre-increments it: with three
    // departments and a return of 41, the rows get 41, 42 and 43. With no departments nothing is
    // reserved and id stays unused.
    int id = deptCount > 0 ? db.NewIds(QStringLiteral("deptrights"), int(deptCount)) - 1 : 0;
    for (const TCodeRightData &r : rights) {
        insertRight->Bind({DBParam(QStringLiteral("LoginId"), r.LoginId),
                           DBParam(QStringLiteral("IsFree"), r.IsFree),
                           DBParam(QStringLiteral("Prefix"), r.Prefix),
                           DBParam(QStringLiteral("ValueVisible"), r.ValueVisible),
                           DBParam(QStringLiteral("PartnoVisible"), r.PartnoVisible),
                           DBParam(QStringLiteral("FactoryVisible"), r.FactoryVisible),
                           DBParam(QStringLiteral("DayEdit"), r.DayEdit),
                           DBParam(QStringLiteral("ChangeHint"), r.ChangeHint)});
        insertRight->Exec();
        // Each department becomes its own deptrights row keyed by the operator's login.
        for (const TDeptData &dept : r.Depts) {
            insertDept->Bind({DBParam(QStringLiteral("Id"), ++id),
                              DBParam(QStringLiteral("OperatorId"), r.LoginId),
                              DBParam(QStringLiteral("DeptId"), dept.Id)});
            insertDept->Exec();
        }
    }
    transaction.commit();
}

void AddCodeRightConditions(TWhereBuilder &where, const TCodeRightData &right,
                            const QString &assetAlias)
{
    // The escape clause follows every LIKE so that the wildcards StartsWithPattern escapes stay
    // literal.
    const QString escape = TDatabase::LikeEscapeClause();
    // The parameters carry the alias: a source may join the register twice.
    if (!right.Prefix.isEmpty()) {
        // With alias "e" the parameter is crePrefix and the condition reads "(e.Code is null or
        // e.Code like :crePrefix ...)", so equipment without a code always passes.
        const QString name = QStringLiteral("cr%1Prefix").arg(assetAlias);
        where.Add(QStringLiteral("(%1.Code is null or %1.Code like :%2 %3)")
                      .arg(assetAlias, name, escape),
                  {DBParam(name, TDatabase::StartsWithPattern(right.Prefix))});
    }
    // Without departments there is no department condition; the prefix condition, if any, stands
    // alone.
    if (right.Depts.isEmpty())
        return;
    QStringList codes;
    TDBParameters params;
    for (const TDeptData &dept : right.Depts) {
        // params.size() numbers the parameters: with alias "e" and two departments they are
        // creDept0 and creDept1, so the ORed conditions never share a name. Each code becomes a
        // starts-with pattern, so a department whose code begins with a listed code matches too.
        const QString name = QStringLiteral("cr%1Dept%2").arg(assetAlias).arg(params.size());
        codes << QStringLiteral("Code like :%1 %2").arg(name, escape);
        params << DBParam(name, TDatabase::StartsWithPattern(dept.Code));
    }
    where.Add(QStringLiteral("%1.UseDeptId in (select Id from department where %2)")
                  .arg(assetAlias, codes.join(QStringLiteral(" or "))),
              params);
}

// Each match of the pattern yields one entry, so a source that joins the register twice gives two
// names.
QStringList EquipmentAliases(const QString &from)
{
    // The table's name as a whole word, not a column of it ("equipments.Id"), then its alias
    // unless the next word goes on with the statement.
    static const QRegularExpression table(
        QStringLiteral("\\bequipments\\b(?!\\s*\\.)(?:\\s+(?:as\\s+)?([A-Za-z_][A-Za-z0-9_]*))?"),
        QRegularExpression::CaseInsensitiveOption);
    static const QStringList keywords = {
        QStringLiteral("on"),    QStringLiteral("where"), QStringLiteral("left"),
        QStringLiteral("right"), QStringLiteral("inner"), QStringLiteral("full"),
        QStringLiteral("cross"), QStringLiteral("join"),  QStringLiteral("natural"),
        QStringLiteral("order"), QStringLiteral("group"), QStringLiteral("limit"),
        QStringLiteral("union"), QStringLiteral("using")};
    QStringList aliases;
    // In "from equipments where ..." the optional word captures "where", which the keyword test
    // below turns back into "equipments".
    for (auto it = table.globalMatch(from); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString word = m.captured(1);
        // A keyword after the table name continues the statement and is not an alias; lowercasing
        // matches the case-insensitive pattern.
        const bool alias = !word.isEmpty() && !keywords.contains(word.toLower());
        aliases << (alias ? word : QStringLiteral("equipments"));
    }
    return aliases;
}

void AddSourceRestriction(TWhereBuilder &where, const QString &from, const TCodeRightData &right)
{
    // A restriction with neither prefix nor departments adds no condition at all, not even the Id
    // test.
    const bool restricted = !right.Prefix.isEmpty() || !right.Depts.isEmpty();
    // A source with no equipment table gets no condition.
    for (const QString &alias : EquipmentAliases(from)) {
        // A row joined to no equipment would pass the prefix (as equipment without a code does).
        if (restricted)
            where.Add(QStringLiteral("%1.Id is not null").arg(alias));
        AddCodeRightConditions(where, right, alias);
    }
}

void AddSourceRestriction(TWhereBuilder &where, const QString &from)
{
    // Reads the current operator's record at the time of the call.
    AddSourceRestriction(where, from, CurrentCodeRight());
}

bool CodeRightAllows(const TCodeRightData &right, const QString &code)
{
    // An empty prefix allows every code; the test is case-sensitive, so prefix "A1" allows "A100"
    // but not "a100".
    return right.Prefix.isEmpty() || code.startsWith(right.Prefix);
}

TCodeRightData &CurrentCodeRight()
{
    // Default-constructed on first call (not free, no prefix, no departments, every flag off)
    // until PrepareCodeRight replaces it.
    static TCodeRightData current;
    return current;
}

void PrepareCodeRight(const dzProj::TOperator &op)
{
    TCodeRightData r;
    r.LoginId = op.LoginId;
    const bool sa = op.IsSa();
    // Defaults when nothing is stored: an 'sa' operator gets these five flags on, anyone else gets
    // them off; ChangeHint is off for both.
    r.IsFree = r.ValueVisible = r.PartnoVisible = r.FactoryVisible = r.DayEdit = sa;
    r.ChangeHint = false;
    // Since loadRights excludes 'sa', an sa login always keeps these defaults; for anyone else a
    // stored record replaces the whole of r.
    if (std::optional<TCodeRightData> stored = TCodeRightSet::LoadOne(op.LoginId))
        r = *stored;
    // Assigning through the reference replaces the shared record that every later caller of
    // CurrentCodeRight sees.
    CurrentCodeRight() = r;
}
