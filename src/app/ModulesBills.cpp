// The store's bills in the facade: the four bill windows, their bill and line lists, the lists of
// the bills waiting for their audit that the desktop's notices open, and those notices; and the
// store's logs of installed and repaired parts.

#include "Commands.h"
#include "DesktopHints.h"
#include "Facade.h"
#include "Modules.h"
#include "PartBills.h"
#include "Parts.h"
#include "a.h"
#include "parts/PartBillFrm.h"
#include "parts/PartBillListFrm.h"
#include "parts/PartListFrm.h"
#include "parts/PartLogListFrm.h"

void RegisterBills(TMain &main)
{
    using PartBills::TKind;
    static const struct
    {
        TKind kind;
        const char *name; // "Partin": EditPartin, OpenPartinList, OpenPartinLines
        const char16_t *notice;
    } kinds[] = {
        {PartBills::App, "Partapp", u"备件申购 %1 张等待审核."},
        {PartBills::In, "Partin", u"备件入库 %1 张等待审核."},
        {PartBills::Use, "Partuse", u"备件领用 %1 张等待审核."},
        {PartBills::Out, "Partout", u"备件出库 %1 张等待审核."},
    };
    for (const auto &k : kinds) {
        const TKind kind = k.kind;
        const QString name = QLatin1String(k.name);
        const int viewRight = PartBills::Kind(kind).workflow.viewRight;
        const QString edit = QStringLiteral("Edit") + name;
        const QString list = QStringLiteral("Open%1List").arg(name);
        const QString unaudited = QStringLiteral("Open%1Unaudited").arg(name);
        // The windows open under the kind's right 查阅; the line lists for everyone.
        for (const QString &operation : {edit, list, unaudited})
            Commands::RegisterRight(operation, viewRight);
        main.Register(edit, [kind] {
            auto *bill = new TPartBillFrm(kind, TaFrm::MainWindow());
            bill->Show();
            bill->ShowLast();
        });
        main.Register(list, [kind] { (new TPartBillListFrm(kind, false, TaFrm::MainWindow()))->Show(); });
        main.Register(QStringLiteral("Open%1Lines").arg(name),
                      [kind] { (new TPartBillListFrm(kind, true, TaFrm::MainWindow()))->Show(); });
        main.Register(unaudited, [kind] {
            auto *window = new TPartBillListFrm(kind, false, TaFrm::MainWindow());
            window->Show();
            window->ShowUnaudited();
        });

        DesktopHints::THint hint;
        hint.page = Commands::TDesktopPage::Parts;
        hint.operation = unaudited;
        hint.text = QString::fromUtf16(k.notice);
        // Shown at 0 as well: the store keeper sees that nothing waits.
        hint.counts = [kind] { return QList<int>{PartBills::UnauditedCount(kind)}; };
        DesktopHints::Register(hint);
    }

    // Parts below their lower limit (counting what is on order) and parts on order; the notice
    // opens the parts list on the first.
    main.Register(QStringLiteral("OpenPartLowStock"), [] {
        (new TPartListFrm(TaFrm::MainWindow(), Parts::BelowLimitWithOrders))->Show();
    });
    DesktopHints::THint stock;
    stock.page = Commands::TDesktopPage::Parts;
    stock.operation = QStringLiteral("OpenPartLowStock");
    stock.text = QStringLiteral("备件库存低于下限 %1, 在途申购 %2.");
    stock.counts = [] {
        return QList<int>{TPartSet::CountStockFlag(Parts::BelowLimitWithOrders),
                          TPartSet::CountStockFlag(Parts::OnOrder)};
    };
    DesktopHints::Register(stock);

    main.Register(QStringLiteral("OpenPartfixs"),
                  [] { (new TPartLogListFrm(true, TaFrm::MainWindow()))->Show(); });
    main.Register(QStringLiteral("OpenPartrepairs"),
                  [] { (new TPartLogListFrm(false, TaFrm::MainWindow()))->Show(); });
}
