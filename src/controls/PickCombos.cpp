#include "PickCombos.h"

#include "Options.h"
#include "dzComboBox.h"

#include <utility>

namespace PickListHooks {
std::function<QStringList(int listNo)> Items = [](int listNo) {
    return CommaTextToList(TOptions::ReadPickList(listNo));
};
std::function<bool(int listNo, QWidget *parent)> Edit;
} // namespace PickListHooks

QStringList CommaTextToList(const QString &text)
{
    QStringList items;
    const int n = text.size();
    int i = 0;
    while (i < n) {
        while (i < n && text.at(i).isSpace())
            ++i;
        if (i >= n)
            break;
        QString item;
        if (text.at(i) == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (text.at(i) == QLatin1Char('"')) {
                    if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text.at(i++);
            }
            while (i < n && text.at(i) != QLatin1Char(','))
                ++i;
        } else {
            const int comma = text.indexOf(QLatin1Char(','), i);
            const int end = comma < 0 ? n : comma;
            item = text.mid(i, end - i).trimmed();
            i = end;
        }
        items << item;
        if (i < n && text.at(i) == QLatin1Char(','))
            ++i;
    }
    return items;
}

QString ListToCommaText(const QStringList &items)
{
    QStringList parts;
    for (const QString &item : items) {
        const bool quote = item.isEmpty() || item.contains(QLatin1Char(',')) ||
                           item.contains(QLatin1Char('"')) || item.trimmed() != item;
        if (quote) {
            QString q = item;
            q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            parts << QLatin1Char('"') + q + QLatin1Char('"');
        } else {
            parts << item;
        }
    }
    return parts.join(QLatin1Char(','));
}

namespace {
void fill(TdzComboBox *combo, std::initializer_list<std::pair<int, const char16_t *>> items)
{
    combo->clear();
    for (const auto &[code, text] : items)
        combo->AddItem(QString::fromUtf16(text), code);
    combo->setCurrentIndex(-1);
}
} // namespace

void FillRepairSources(TdzComboBox *combo)
{
    fill(combo, {{0, u"点检问题"},
                 {1, u"定期保养"},
                 {2, u"检修计划"},
                 {3, u"临修申请"},
                 {4, u"事故维修"},
                 {5, u"其他维修"}});
}

void FillStockDirection(TdzComboBox *combo)
{
    fill(combo, {{1, u"增加"}, {-1, u"减少"}});
}

void FillRequestStates(TdzComboBox *combo)
{
    fill(combo, {{0, u"申请中"},
                 {1, u"已审核"},
                 {2, u"已批准"},
                 {3, u"维修中"},
                 {4, u"已完工"},
                 {5, u"未维修"}});
}

void FillPurchaseProgress(TdzComboBox *combo)
{
    fill(combo, {{1, u"申购中"}, {2, u"已完成"}, {3, u"超额入库"}});
}

void FillOutProgress(TdzComboBox *combo)
{
    fill(combo, {{1, u"领料中"}, {2, u"已领完"}, {3, u"超额出库"}});
}

void FillStockWarning(TdzComboBox *combo)
{
    fill(combo, {{1, u"低于下限"}, {2, u"低于下限(含在途)"}, {3, u"所有在途申购"}, {0, u"不限"}});
}

void FillPickList(TdzComboBox *combo, int listNo)
{
    combo->SetItems(PickListHooks::Items ? PickListHooks::Items(listNo) : QStringList());
}

bool EditPickList(TdzComboBox *combo, int listNo, QWidget *parent)
{
    if (!PickListHooks::Edit || !PickListHooks::Edit(listNo, parent ? parent : combo->window()))
        return false;
    const QString text = combo->Text();
    FillPickList(combo, listNo);
    combo->SetText(text);
    return true;
}
