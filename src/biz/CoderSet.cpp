/*
 * Describes the codes table and keeps its rules in a query set with an extra DeleId column, a copy
 * of Id that doubles as a delete mark. Load reads every rule and filters out rows whose DeleId is
 * 0. MarkDelete sets that 0, which hides the row. SaveAll then walks the unfiltered rows in one
 * transaction: it deletes marked stored rows, inserts new ones and updates the rest, then writes
 * the new ids back. NextNumber and MakeCode build code text from the rules, and NextNumber writes
 * each number it hands out straight to the database, outside SaveAll.
 */
#include "CoderSet.h"

const TTableDesc &Codes::Table()
{
    static const TTableDesc desc = [] {
        TFieldDesc id = Fld(QStringLiteral("Id"), QString(), TFieldType::Integer);
        id.visible = false;
        return TTableDesc(
            QStringLiteral("codes"), QStringLiteral("d"),
            {id, Fld(QStringLiteral("Kind"), QStringLiteral("段名"), TFieldType::String, 50),
             Fld(QStringLiteral("Label"), QStringLiteral("项目"), TFieldType::String, 50),
             Fld(QStringLiteral("Code"), QStringLiteral("代码"), TFieldType::String, 50),
             Fld(QStringLiteral("MaxId"), QStringLiteral("编数"), TFieldType::Integer),
             Fld(QStringLiteral("Digit"), QStringLiteral("位数"), TFieldType::Integer)});
    }();
    return desc;
}

TCoderSet::TCoderSet(QObject *parent)
    : TQuerySet(parent)
{
    Codes::Table().DeclareFields(*this);
    DeleIdFld = AddField(TFieldType::Integer, QStringLiteral("DeleId"), -1, false, QString());
    IdFld = FieldByName(QStringLiteral("Id"));
    KindFld = FieldByName(QStringLiteral("Kind"));
    LabelFld = FieldByName(QStringLiteral("Label"));
    CodeFld = FieldByName(QStringLiteral("Code"));
    MaxIdFld = FieldByName(QStringLiteral("MaxId"));
    DigitFld = FieldByName(QStringLiteral("Digit"));
    // A new row gets Id 0, so SaveAll inserts it. It also gets DeleId 1, so the DeleId > 0 filter
    // keeps it visible before it is saved.
    DataSet()->OnNewRecord = [this](TDataSet &) {
        IdFld->SetValue(0);
        DeleIdFld->SetValue(1);
        MaxIdFld->SetValue(0);
        DigitFld->SetValue(0);
    };
}

int TCoderSet::Load()
{
    // DeleId is selected as a copy of Id, so every stored row starts live.
    const int rows = OpenSqlOrThrow(
        QStringLiteral("select %1, d.Id AS DeleId from codes d order by d.Kind,d.Label")
            .arg(Codes::Table().SelectList()));
    DataSet()->SetFiltering(QStringLiteral("DeleId > 0"), {}, true);
    return rows;
}

void TCoderSet::MarkDelete()
{
    TDataSet *ds = DataSet();
    // An empty view has no current row to mark.
    if (ds->IsEmpty())
        return;
    ds->Edit();
    DeleIdFld->SetValue(0);
    ds->Post();
    // A posted row is not filtered again by itself.
    ds->SetFiltering(ds->Filter(), {}, true);
}

QString TCoderSet::NextNumber()
{
    const int digit = DigitFld->AsInteger();
    // A rule with no width hands out no number and leaves MaxId untouched.
    if (digit <= 0)
        return QString();
    // With MaxId 41 and Digit 4, next is 42 and the result is "0042". With MaxId 9 and Digit 1,
    // "10" is two characters, longer than the width of one, so it throws.
    const int next = MaxIdFld->AsInteger() + 1;
    const QString number = QString::number(next);
    if (number.size() > digit)
        throw EUserError(QStringLiteral("编号越位") + number);
    // The number is stored at once, by the rule's Id. It counts as used even if the code is never
    // saved.
    Db().ExecSQL(QStringLiteral("update codes set MaxId=:MaxId where Id=:Id"),
                 {DBParam(QStringLiteral("MaxId"), next),
                  DBParam(QStringLiteral("Id"), IdFld->AsInteger())});
    // The loaded row is raised too, so a second call in the same session continues from next.
    DataSet()->Edit();
    MaxIdFld->SetValue(next);
    DataSet()->Post();
    return number.rightJustified(digit, QLatin1Char('0'));
}

void TCoderSet::SaveAll()
{
    // Edits still open in a grid are posted first, so the loop sees them.
    PostEdits();
    TDataSet *ds = DataSet();
    TDatabase &db = Db();
    TTransaction transaction(db);
    TTableWriter writer(Codes::Table(), db);
    ds->DisableControls();
    // The filter is lifted so the rows marked for deletion are visited as well.
    ds->SetFiltered(false);
    // The view comes back filtered whatever happens below.
    const std::unique_ptr<TDataSet, void (*)(TDataSet *)> restore(ds, [](TDataSet *d) {
        d->SetFiltered(true);
        d->First();
        d->EnableControls();
    });
    QList<QPair<TBookmark, int>> newIds;
    for (ds->First(); !ds->Eof(); ds->Next()) {
        TRecord r = TRecord::FromDataSet(Codes::Table(), *ds);
        if (DeleIdFld->AsInteger() == 0) {
            // A marked row that was never stored has nothing to delete and is simply dropped.
            if (r.Id() > 0)
                writer.Delete(r.Id());
        } else if (r.Id() <= 0) {
            // The bookmark is kept so the new id can be written into this row after the commit.
            newIds << qMakePair(ds->Bookmark(), writer.Insert(r));
        } else if (!writer.Update(r)) {
            throw EUserError(QStringLiteral("保存失败, 没有返回成功值."));
        }
    }
    // Commit happens only after every row is written, so a throw inside the loop leaves nothing
    // committed.
    transaction.commit();
    // This runs before the restore guard, so the rows are still unfiltered. DeleId gets the id as
    // well, which keeps the row live once the filter returns.
    for (const auto &[row, id] : newIds) {
        ds->GotoBookmark(row);
        ds->Edit();
        IdFld->SetValue(id);
        DeleIdFld->SetValue(id);
        ds->Post();
    }
}

QList<TCoderSet::TSegment> TCoderSet::Segments()
{
    QList<TSegment> segments;
    TDataSet *ds = DataSet();
    // Consecutive rows of one Kind form one segment, which relies on Load's Kind order. Kinds A,
    // A, B give two segments, the first with two items.
    for (ds->First(); !ds->Eof(); ds->Next()) {
        if (segments.isEmpty() || segments.last().kind != KindFld->AsString())
            segments << TSegment{KindFld->AsString(), {}, {}};
        segments.last().itemIds << IdFld->AsInteger();
        segments.last().labels << LabelFld->AsString();
    }
    ds->First();
    return segments;
}

QString TCoderSet::MakeCode(const QList<int> &itemIds)
{
    QString code;
    for (int id : itemIds) {
        // An id that matches no row is skipped. Locate moves to the rule, so NextNumber works on
        // that rule.
        if (!DataSet()->Locate(QStringLiteral("Id"), id))
            continue;
        // For a rule with Code "GY", Digit 3 and MaxId 7, this appends "GY008".
        code += CodeFld->AsString() + NextNumber();
    }
    return code;
}
