#pragma once
// One department of the department tree, as the data restrictions and the department sets hand
// it around.

#include <QList>
#include <QString>

struct TDeptData
{
    int Id = 0;
    QString Code;
    QString Name;
    QString Linkman;
    QString LinkTel;
    QString Address;
    QString Note;
    int SlfId = 0;
    int PrtId = 0;
};
using TDeptDataList = QList<TDeptData>;
