/*
 * Creates and removes layout boxes: an editbox row and its boxfields rows. CreateBox reserves a
 * box id, inserts the box and seeds it with one row per system field of the table, each at
 * position 10; DeleteBox removes the fields, then the box.
 */
#include "BoxSet.h"

#include "FieldDesc.h"

namespace {
const QString SaveFailed = QStringLiteral("保存失败, 没有返回成功值.");
}

int TBoxSet::CreateBox(int tabId)
{
    TDatabase &db = TDatabase::Instance();
    TTransaction transaction(db);
    // Catalog boxes are numbered from 101 upwards.
    const int boxId = db.NewIds(QStringLiteral("editbox"), 1, QStringLiteral("Id"), 100);
    RequireOneRow(db.ExecSQL(QStringLiteral("insert into editbox(Id)values(:Id)"),
                             {DBParam(QStringLiteral("Id"), boxId)}),
                  SaveFailed);
    QList<int> fieldIds;
    {
        auto q = db.CreateCommand(QStringLiteral(
            "select Id from fields where TabId=:TabId and abs(IsSystem)=1 order by Id"));
        q->Bind(QStringLiteral("TabId"), tabId);
        q->Exec();
        while (q->Next())
            fieldIds << int(q->Int(0));
    }
    if (!fieldIds.isEmpty()) {
        // One block of ids is reserved for all rows; starting one below the first lets ++next hand
        // them out, e.g. 3 fields and 50 give ids 50, 51, 52.
        int next = db.NewIds(QStringLiteral("boxfields"), int(fieldIds.size())) - 1;
        auto insert = db.CreateCommand(
            QStringLiteral("insert into boxfields(BoxId, FldId, PosLeft, PosTop, LabelLeft, "
                           "LabelTop,Id)values(:BoxId, :FldId, 10, 10, 10, 10,:Id)"));
        for (int fieldId : fieldIds) {
            insert->Bind({DBParam(QStringLiteral("BoxId"), boxId),
                          DBParam(QStringLiteral("FldId"), fieldId),
                          DBParam(QStringLiteral("Id"), ++next)});
            insert->Exec();
            RequireOneRow(insert->RowsAffected(), SaveFailed);
        }
    }
    transaction.commit();
    return boxId;
}

bool TBoxSet::DeleteBox(int boxId)
{
    TDatabase &db = TDatabase::Instance();
    TTransaction transaction(db);
    const TDBParameters params{DBParam(QStringLiteral("BoxId"), boxId)};
    db.ExecSQL(QStringLiteral("delete from boxfields where BoxId=:BoxId"), params);
    // Returning here skips the commit, so the fields' delete is not committed either.
    if (db.ExecSQL(QStringLiteral("delete from editbox where Id=:BoxId"), params) != 1)
        return false;
    transaction.commit();
    return true;
}
