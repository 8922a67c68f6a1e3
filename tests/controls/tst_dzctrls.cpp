// The shared input and photo controls: the number filter and typed readers of TdzEdit, Enter
// navigation and focus colours, combo codes and Delete, the date picker's null, the menu helpers,
// the pick fills and the thumbnails.

#include "Errors.h"
#include "PickCombos.h"
#include "dzLib.h"
#include "dzCtrls.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

// Lets TEditType travel inside QVariant, which QTest::addColumn and QFETCH need for the type
// column.
Q_DECLARE_METATYPE(TEditType)

namespace {
// The value a reader returned, or the message it raised.
QVariant readOrError(const std::function<QVariant()> &reader)
{
    // An EError becomes a string with the same "error: " prefix that error() builds, so a data row
    // can expect a value or a failure in one QVariant.
    try {
        return reader();
    } catch (const EError &e) {
        return QStringLiteral("error: ") + e.Message();
    }
}

// Builds the expected failure in the same shape readOrError produces for a caught EError.
QString error(const QString &message)
{
    return QStringLiteral("error: ") + message;
}
} // namespace

class tst_DzCtrls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void numberFilter_data();
    void numberFilter();
    void typedReaders_data();
    void typedReaders();
    void typedWriters();
    void enterMovesFocus();
    void focusColours();
    void comboCodesAndDeleteClears();
    void datePickerNullWhileUnchecked();
    void pickFills();
    void commaText_data();
    void commaText();
    void menuHelpers();
    void labelLinkAndDateTime();
    void thumbnailFit_data();
    void thumbnailFit();
    void imageBoxArrangeAndSelect();
};

// Each row gives the text typed key by key and the text the edit keeps; for example "1.2.3" drops
// the second point to give "1.23", and "005" drops the second leading zero to give "05".
void tst_DzCtrls::numberFilter_data()
{
    QTest::addColumn<TEditType>("type");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("0.05 passes") << etNumber << "0.05"
                                 << "0.05";
    QTest::newRow("105 passes") << etNumber << "105"
                                << "105";
    QTest::newRow("no leading point") << etNumber << ".5"
                                      << "5";
    QTest::newRow("no second point") << etNumber << "1.2.3"
                                     << "1.23";
    QTest::newRow("no second leading zero") << etNumber << "005"
                                            << "05";
    QTest::newRow("zeros after the point") << etNumber << "0.00"
                                           << "0.00";
    QTest::newRow("no minus, no letters") << etNumber << "-1a2"
                                          << "12";
    QTest::newRow("integer: digits only") << etInteger << "1-2.3x"
                                          << "123";
    QTest::newRow("integer keeps leading zeros") << etInteger << "007"
                                                 << "007";
    QTest::newRow("free text takes anything") << etFree << "-.a1"
                                              << "-.a1";
}

// keyClicks sends one key event per character, so the filter judges each keystroke against the
// text typed so far.
void tst_DzCtrls::numberFilter()
{
    QFETCH(TEditType, type);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    TdzEdit edit(type);
    QTest::keyClicks(&edit, typed);
    QCOMPARE(edit.text(), expected);
}

// The reader column picks the accessor; an invalid expected QVariant means the reader must return
// null.
void tst_DzCtrls::typedReaders_data()
{
    QTest::addColumn<TEditType>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QVariant>("expected");

    // A default-constructed QVariant is invalid and stands for a null result.
    const QVariant null;
    QTest::newRow("AsDouble empty is 0") << etNumber << ""
                                         << "double" << QVariant(0.0);
    QTest::newRow("AsDouble") << etNumber << "12.5"
                              << "double" << QVariant(12.5);
    QTest::newRow("AsDouble bad") << etFree << "12a"
                                  << "double" << QVariant(error("\"12a\" 不是有效的数字."));
    QTest::newRow("AsDouble lone point") << etNumber << "."
                                         << "double" << QVariant(error("\".\" 不是有效的数字."));
    QTest::newRow("AsInteger empty is 0") << etInteger << ""
                                          << "int" << QVariant(0);
    QTest::newRow("AsInteger") << etInteger << "42"
                               << "int" << QVariant(42);
    QTest::newRow("AsInteger bad") << etFree << "4.2"
                                   << "int" << QVariant(error("\"4.2\" 不是有效的整数."));
    QTest::newRow("AsDate empty is null") << etFree << ""
                                          << "date" << null;
    // 2024 is a leap year, so 29 February parses; the same day in 2023 must raise the date error.
    QTest::newRow("AsDate") << etFree << "2024-02-29"
                            << "date" << QVariant(QDate(2024, 2, 29));
    QTest::newRow("AsDate short parts") << etFree << "2024-3-5"
                                        << "date" << QVariant(QDate(2024, 3, 5));
    QTest::newRow("AsDate bad") << etFree << "2023-02-29"
                                << "date" << QVariant(error("\"2023-02-29\" 不是有效的日期."));
    QTest::newRow("AsDateTime") << etFree << "2024-02-29 13:05:09"
                                << "datetime"
                                << QVariant(QDateTime(QDate(2024, 2, 29), QTime(13, 5, 9)));
    QTest::newRow("AsDateTime of a date")
        << etFree << "2024-02-29"
        << "datetime" << QVariant(QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
    QTest::newRow("AsDateTime empty is null") << etFree << ""
                                              << "datetime" << null;
    QTest::newRow("AsVariant empty number is null") << etNumber << ""
                                                    << "variant" << null;
    QTest::newRow("AsVariant empty integer is null") << etInteger << ""
                                                     << "variant" << null;
    QTest::newRow("AsVariant empty text is null") << etFree << ""
                                                  << "variant" << null;
    QTest::newRow("AsVariant number") << etNumber << "2.5"
                                      << "variant" << QVariant(2.5);
    QTest::newRow("AsVariant integer") << etInteger << "7"
                                       << "variant" << QVariant(7);
    QTest::newRow("AsVariant text") << etFree << "泵"
                                    << "variant" << QVariant(QStringLiteral("泵"));
}

void tst_DzCtrls::typedReaders()
{
    QFETCH(TEditType, type);
    QFETCH(QString, text);
    QFETCH(QString, reader);
    QFETCH(QVariant, expected);
    TdzEdit edit(type);
    edit.setText(text);
    // Any reader name other than the four listed falls through to AsVariant.
    const QVariant got = readOrError([&]() -> QVariant {
        if (reader == QLatin1String("double"))
            return edit.AsDouble();
        if (reader == QLatin1String("int"))
            return edit.AsInteger();
        if (reader == QLatin1String("date"))
            return edit.AsDate();
        if (reader == QLatin1String("datetime"))
            return edit.AsDateTime();
        return edit.AsVariant();
    });
    // Validity is compared first so null rows skip the type check; the meta type comparison then
    // separates int 0 from double 0.0, which a plain QVariant comparison could treat as equal.
    QCOMPARE(got.isValid(), expected.isValid());
    if (expected.isValid()) {
        QCOMPARE(got.metaType(), expected.metaType());
        QCOMPARE(got, expected);
    }
}

void tst_DzCtrls::typedWriters()
{
    TdzEdit edit(etNumber);
    // On a number edit zero shows as blank text: AsDouble reads 0.0 but AsVariant reads null.
    // SetAsVariant(0) later shows "0" instead.
    edit.SetAsDouble(0);
    QCOMPARE(edit.text(), QString());
    QCOMPARE(edit.AsDouble(), 0.0);
    QVERIFY(!edit.AsVariant().isValid());
    // Trailing zeros are dropped, so 2.50 shows as "2.5", while 1234567.125 keeps all its digits.
    edit.SetAsDouble(2.50);
    QCOMPARE(edit.text(), QStringLiteral("2.5"));
    edit.SetAsDouble(1234567.125);
    QCOMPARE(edit.text(), QStringLiteral("1234567.125"));
    edit.SetAsDouble(-3.5); // a stored negative value still shows and reads back
    QCOMPARE(edit.AsDouble(), -3.5);
    edit.SetAsVariant(0);
    QCOMPARE(edit.text(), QStringLiteral("0"));
    edit.SetAsVariant(QVariant());
    QCOMPARE(edit.text(), QString());

    TdzEdit whole(etInteger);
    whole.SetAsInteger(0);
    QCOMPARE(whole.text(), QString());
    whole.SetAsInteger(15);
    QCOMPARE(whole.AsInteger(), 15);

    // Constructed without a type argument, so the date setters are checked on the default kind.
    TdzEdit date;
    date.SetAsDate(QDate(2024, 1, 5));
    QCOMPARE(date.text(), QStringLiteral("2024-01-05"));
    date.SetAsDateTime(QDateTime(QDate(2024, 1, 5), QTime(8, 3, 0)));
    QCOMPARE(date.text(), QStringLiteral("2024-01-05 08:03:00"));
    date.SetAsDate(QVariant());
    QCOMPARE(date.text(), QString());
    // An invalid date text makes the setter raise the date error; the lambda returns null only if
    // nothing is thrown.
    QCOMPARE(readOrError([&] {
                 date.SetAsDate(QStringLiteral("明天"));
                 return QVariant();
             }),
             QVariant(error("\"明天\" 不是有效的日期.")));
}

// Enter moves focus forward through the edit, the combo and the picker's editor to the memo; the
// memo keeps Enter as text, and Shift+Enter walks back one control each press.
void tst_DzCtrls::enterMovesFocus()
{
    QWidget w;
    auto *a = new TdzEdit(&w);
    auto *b = new TdzComboBox(&w);
    b->addItems({QStringLiteral("甲"), QStringLiteral("乙")});
    auto *c = new TdzDateTimePicker(&w);
    auto *memo = new TdzMemo(&w);
    auto *d = new TdzEdit(&w);
    auto *layout = new QVBoxLayout(&w);
    for (QWidget *x :
         {static_cast<QWidget *>(a), static_cast<QWidget *>(b), static_cast<QWidget *>(c),
          static_cast<QWidget *>(memo), static_cast<QWidget *>(d)})
        layout->addWidget(x);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));

    a->setFocus();
    // Spying returnPressed shows Enter is swallowed while moving focus and only reaches the line
    // edit once tab-on-Enter is off.
    QSignalSpy returned(a, &QLineEdit::returnPressed);
    QTest::keyClick(a, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), b);
    QCOMPARE(returned.count(), 0); // the key itself is swallowed
    // Keypad Enter counts the same as Return.
    QTest::keyClick(b, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(QApplication::focusWidget(), c->Editor());
    QTest::keyClick(c->Editor(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), memo);
    // The memo takes Enter as a new line.
    QTest::keyClick(memo, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), memo);
    QCOMPARE(memo->Text(), QStringLiteral("\n"));

    d->setFocus();
    QTest::keyClick(d, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), memo);
    c->Editor()->setFocus();
    QTest::keyClick(c->Editor(), Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), b);
    QTest::keyClick(b, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), a);

    // With tab-on-Enter off, Return stays in the edit and fires returnPressed once.
    a->SetTabOnEnter(false);
    QTest::keyClick(a, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), a);
    QCOMPARE(returned.count(), 1);
}

void tst_DzCtrls::focusColours()
{
    QWidget w;
    auto *a = new TdzEdit(&w);
    auto *ro = new TdzEdit(&w);
    ro->setReadOnly(true);
    auto *memo = new TdzMemo(&w);
    auto *layout = new QVBoxLayout(&w);
    layout->addWidget(a);
    layout->addWidget(ro);
    layout->addWidget(memo);
    // Taken before the window shows, so the later checks prove leaving a control restores its
    // unfocused colour.
    const QColor normal = a->palette().color(QPalette::Base);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));

    a->setFocus();
    // A focused editable control turns cyan, a focused read-only one yellow, and each returns to
    // the saved colour when focus moves on.
    QCOMPARE(a->palette().color(QPalette::Base), QColor(Qt::cyan));
    ro->setFocus();
    QCOMPARE(a->palette().color(QPalette::Base), normal);
    QCOMPARE(ro->palette().color(QPalette::Base), QColor(Qt::yellow));
    memo->setFocus();
    QCOMPARE(ro->palette().color(QPalette::Base), normal);
    QCOMPARE(memo->palette().color(QPalette::Base), QColor(Qt::cyan));
    a->setFocus();
    QCOMPARE(memo->palette().color(QPalette::Base), normal);
}

void tst_DzCtrls::comboCodesAndDeleteClears()
{
    TdzComboBox combo;
    // FillRequestStates puts six states in the box; SetCode selects the item whose code matches.
    FillRequestStates(&combo);
    QCOMPARE(combo.count(), 6);
    QVERIFY(!combo.Code().isValid());
    combo.SetCode(2);
    QCOMPARE(combo.Text(), QStringLiteral("已批准"));
    QCOMPARE(combo.Code(), QVariant(2));
    // A 64-bit code selects the same way as an int.
    combo.SetCode(qint64(5)); // a field's integer reads back as a 64-bit value
    QCOMPARE(combo.Text(), QStringLiteral("未维修"));
    // An unknown code leaves nothing selected, index -1.
    combo.SetCode(99);
    QCOMPARE(combo.currentIndex(), -1);

    combo.SetCode(1);
    // Created after SetCode(1), so the spy counts only the Delete presses.
    QSignalSpy changed(&combo, &TdzComboBox::Changed);
    QTest::keyClick(&combo, Qt::Key_Delete);
    QCOMPARE(combo.currentIndex(), -1);
    QVERIFY(!combo.Code().isValid());
    QCOMPARE(changed.count(), 1);
    // Delete on an empty choice still tells the form.
    QTest::keyClick(&combo, Qt::Key_Delete);
    QCOMPARE(changed.count(), 2);

    // In an editable box Delete edits the text as usual.
    TdzComboBox free;
    free.setEditable(true);
    free.addItems({QStringLiteral("早班"), QStringLiteral("晚班")});
    free.setCurrentIndex(1);
    free.lineEdit()->setCursorPosition(0);
    QTest::keyClick(&free, Qt::Key_Delete);
    QCOMPARE(free.currentText(), QStringLiteral("班"));
}

void tst_DzCtrls::datePickerNullWhileUnchecked()
{
    TdzDateTimePicker picker;
    // A new picker is unchecked and reads null for date, time and date-time while its editor shows
    // today.
    QVERIFY(!picker.AsDate().isValid());
    QVERIFY(!picker.AsTime().isValid());
    QVERIFY(!picker.AsDateTime().isValid());
    QCOMPARE(picker.Editor()->date(), QDate::currentDate()); // shows today meanwhile

    picker.SetAsDate(QDate(2023, 6, 1));
    QVERIFY(picker.Checked());
    QCOMPARE(picker.AsDate(), QVariant(QDate(2023, 6, 1)));
    // Setting a null time unchecks the picker, so the date reads null as well.
    picker.SetAsTime(QVariant());
    QVERIFY(!picker.AsDate().isValid());

    picker.SetShowTime(true);
    const QDateTime when(QDate(2023, 6, 1), QTime(14, 30, 0));
    picker.SetAsDateTime(when);
    QCOMPARE(picker.AsDateTime(), QVariant(when));
    QCOMPARE(picker.AsTime(), QVariant(QTime(14, 30, 0)));
    picker.Reset();
    QVERIFY(!picker.AsDateTime().isValid());

    // Changing the date by keyboard checks the box; Delete empties it again.
    QSignalSpy changed(&picker, &TdzDateTimePicker::Changed);
    picker.show();
    QVERIFY(QTest::qWaitForWindowActive(&picker));
    picker.Editor()->setFocus();
    QTest::keyClick(picker.Editor(), Qt::Key_Up);
    QVERIFY(picker.Checked());
    QVERIFY(picker.AsDate().isValid());
    QTest::keyClick(picker.Editor(), Qt::Key_Delete);
    QVERIFY(!picker.AsDate().isValid());
    QVERIFY(changed.count() >= 2);

    // Without the box the picker always holds a value.
    TdzDateTimePicker plain;
    // With no checkbox, setting null leaves today's date as the value.
    plain.SetShowCheckbox(false);
    plain.SetAsDate(QVariant());
    QCOMPARE(plain.AsDate(), QVariant(QDate::currentDate()));
}

void tst_DzCtrls::pickFills()
{
    TdzComboBox combo;
    FillStockWarning(&combo);
    QStringList texts;
    QVariantList codes;
    // Each item is made current in turn so Code() reads that item's code.
    for (int i = 0; i < combo.count(); ++i) {
        texts << combo.itemText(i);
        combo.setCurrentIndex(i);
        codes << combo.Code();
    }
    QCOMPARE(texts, QStringList({QStringLiteral("低于下限"), QStringLiteral("低于下限(含在途)"),
                                 QStringLiteral("所有在途申购"), QStringLiteral("不限")}));
    // The open-ended choice comes last with code 0, after codes 1 to 3.
    QCOMPARE(codes, QVariantList({1, 2, 3, 0}));

    FillStockDirection(&combo);
    combo.SetCode(-1);
    QCOMPARE(combo.Text(), QStringLiteral("减少"));
    // Refilling leaves no item selected, even after SetCode(-1) picked one in the previous list.
    FillRepairSources(&combo);
    QCOMPARE(combo.itemText(4), QStringLiteral("事故维修"));
    QCOMPARE(combo.currentIndex(), -1);

    // The shared pick lists come from the settings' store.
    const auto savedItems = PickListHooks::Items;
    const auto savedEdit = PickListHooks::Edit;
    // A failing check returns early; the hooks must not keep pointing at this stack frame.
    const auto restoreHooks = qScopeGuard([&] {
        PickListHooks::Items = savedItems;
        PickListHooks::Edit = savedEdit;
    });
    QList<int> asked;
    // Records every list number the combos ask for and answers by number.
    PickListHooks::Items = [&](int no) {
        asked << no;
        return no == plShift ? QStringList{QStringLiteral("早班"), QStringLiteral("中班")}
                             : QStringList{QStringLiteral("张三")};
    };
    TdzComboBox shift;
    shift.setEditable(true);
    FillPickList(&shift, plShift);
    QCOMPARE(shift.count(), 2);
    QCOMPARE(shift.Text(), QString());
    shift.SetText(QStringLiteral("中班"));
    PickListHooks::Edit = [&](int no, QWidget *) {
        return no == plShift;
    };
    // EditPickList returns the Edit hook's answer; after a successful edit the list is reread and
    // the chosen text "中班" is kept.
    QVERIFY(EditPickList(&shift, plShift));
    QCOMPARE(shift.Text(), QStringLiteral("中班"));
    QVERIFY(!EditPickList(&shift, plMonitor));
    // One request comes from FillPickList and one from the successful edit; the refused plMonitor
    // edit asks for nothing.
    QCOMPARE(asked, QList<int>({plShift, plShift}));
}

void tst_DzCtrls::commaText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("plain") << "早班,中班,晚班" << QStringList{"早班", "中班", "晚班"};
    QTest::newRow("empty") << "" << QStringList{};
    // Commas inside quotes stay in the item, and a doubled quote inside quotes becomes one quote.
    QTest::newRow("quoted comma") << "\"甲,乙\",丙" << QStringList{"甲,乙", "丙"};
    QTest::newRow("quoted quote") << "\"王\"\"五\"" << QStringList{"王\"五"};
    QTest::newRow("blank inside kept") << "张 三,李四" << QStringList{"张 三", "李四"};
}

void tst_DzCtrls::commaText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, items);
    QCOMPARE(CommaTextToList(text), items);
    // Writing a list and reading it back must give the same items, quotes and commas included.
    QCOMPARE(CommaTextToList(ListToCommaText(items)), items);
}

void tst_DzCtrls::menuHelpers()
{
    TdzPopupMenu menu;
    QAction shared(QStringLiteral("打印"));
    int clicks = 0;
    AddMenuItem(&menu, QStringLiteral("刷新"), false, [&] { ++clicks; });
    AddMenuItem(&menu, QStringLiteral("新增"), true, {});
    AddSeparator(&menu);
    AddActionItem(&menu, &shared, 1);
    QStringList captions;
    for (QAction *a : menu.actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    // Trace: "刷新" goes first; "新增" with true goes ahead of it; the separator goes last; the shared
    // action goes in at index 1, giving 新增, 打印, 刷新, separator.
    QCOMPARE(captions, QStringList({QStringLiteral("新增"), QStringLiteral("打印"),
                                    QStringLiteral("刷新"), QStringLiteral("-")}));
    // Index 2 is 刷新, whose callback increments clicks.
    menu.actions().at(2)->trigger();
    QCOMPARE(clicks, 1);

    // The QPointer goes null once ClearMenu deletes the menu's own action, while the shared action
    // outside the menu is left alive.
    QPointer<QAction> owned = menu.actions().at(0);
    ClearMenu(&menu);
    QVERIFY(menu.actions().isEmpty());
    QVERIFY(owned.isNull());
    QCOMPARE(shared.text(), QStringLiteral("打印")); // the shared action lives on
}

void tst_DzCtrls::labelLinkAndDateTime()
{
    TdzLabel label;
    // A link label is blue with a pointing-hand cursor; entering turns it red and underlined, and
    // leaving restores blue without underline.
    label.SetLink(true);
    QCOMPARE(label.palette().color(QPalette::WindowText), QColor(Qt::blue));
    QCOMPARE(label.cursor().shape(), Qt::PointingHandCursor);
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&label, &enter);
    QCOMPARE(label.palette().color(QPalette::WindowText), QColor(Qt::red));
    QVERIFY(label.font().underline());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&label, &leave);
    QCOMPARE(label.palette().color(QPalette::WindowText), QColor(Qt::blue));
    QVERIFY(!label.font().underline());

    // Date-times show as yyyy-MM-dd HH:mm:ss; text that is not a date-time reads back as null.
    label.SetAsDateTime(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    QCOMPARE(label.Text(), QStringLiteral("2024-05-06 07:08:09"));
    QCOMPARE(label.AsDateTime(), QVariant(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9))));
    label.SetText(QStringLiteral("无"));
    QVERIFY(!label.AsDateTime().isValid());
    label.SetAsDateTime(QVariant());
    QCOMPARE(label.Text(), QString());
}

void tst_DzCtrls::thumbnailFit_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRect>("expected");
    // In the default 120 x 100 frame: 104 x 84 available.
    QTest::newRow("200x150: ratios 2 and 2, by height") << QSize(200, 150) << QRect(4, 8, 112, 84);
    QTest::newRow("wide: by width") << QSize(400, 100) << QRect(8, 37, 104, 26);
    QTest::newRow("small pictures are scaled up") << QSize(50, 50) << QRect(18, 8, 84, 84);
    QTest::newRow("tall") << QSize(100, 400) << QRect(50, 8, 21, 84);
}

void tst_DzCtrls::thumbnailFit()
{
    QFETCH(QSize, picture);
    QFETCH(QRect, expected);
    QCOMPARE(TdzPhoto::FitPicture(picture, QSize(120, 100)), expected);
}

void tst_DzCtrls::imageBoxArrangeAndSelect()
{
    // Registers the pointer type so the Open spy can hold its argument and value<TdzPhoto *>() can
    // read it back.
    qRegisterMetaType<TdzPhoto *>();
    TdzImageBox box;
    box.resize(600, 170);
    QPixmap picture(200, 150);
    picture.fill(Qt::darkGreen);
    TdzPhoto *a = box.AddPhoto(picture, QStringLiteral("正面"), 11, QStringLiteral("JPG"));
    // Bytes that cannot decode still get a photo; its picture is an icon, not null.
    TdzPhoto *b = box.AddPhoto(QByteArray("not a picture"), QStringLiteral("铭牌"), 12,
                               QStringLiteral(".png"));
    TdzPhoto *c = box.AddPhoto(picture, QStringLiteral("侧面"), 13, QStringLiteral(".bmp"));
    // Added photos stay hidden until Arrange places them.
    QVERIFY(!a->Visible());
    QVERIFY(!b->Picture().isNull()); // an undecodable picture still shows an icon
    // Extensions come back lower case with a leading dot whatever form was passed.
    QCOMPARE(a->Ext(), QStringLiteral(".jpg"));
    QCOMPARE(b->Tag, 12);
    box.Arrange();
    // Photos are laid out left to right 140 pixels apart from 10, all on the top row of 10 in the
    // 600-wide box.
    QCOMPARE(QList<int>({a->Left(), b->Left(), c->Left()}), QList<int>({10, 150, 290}));
    QCOMPARE(c->Top(), 10);
    QVERIFY(c->Visible());
    // The caption strip starts one pixel above the selection rectangle's bottom.
    QCOMPARE(a->CaptionWidget()->geometry(), QRect(11, 108, 119, 17));

    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QSignalSpy selection(&box, &TdzImageBox::SelectionChanged);
    QSignalSpy opened(&box, &TdzImageBox::Open);
    // Gives the photo menu an item so it has something to show.
    box.PhotoMenu()->addAction(QStringLiteral("删除"));

    // Right-clicking an unselected thumbnail selects it before its menu opens.
    QTest::mousePress(b->PictureWidget(), Qt::RightButton);
    QCOMPARE(box.SelectedPhoto(), b);
    QCOMPARE(selection.count(), 1);
    // Polled, because the menu may appear only after the press has returned.
    QTRY_VERIFY(box.PhotoMenu()->isVisible());
    box.PhotoMenu()->hide();

    // A press on the caption selects its photo too and deselects the one before.
    QTest::mousePress(c->CaptionWidget(), Qt::LeftButton);
    QCOMPARE(box.SelectedPhoto(), c);
    QVERIFY(!b->Selected());
    // Double-clicking a picture emits Open once, carrying that photo.
    QTest::mouseDClick(c->PictureWidget(), Qt::LeftButton);
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened.at(0).at(0).value<TdzPhoto *>(), c);

    // A left press on empty space deselects all.
    QTest::mousePress(box.Canvas(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(box.SelectedPhoto(), nullptr);

    box.SelectAll(true);
    // Selecting all reports the first photo as the selected one.
    QCOMPARE(box.SelectedPhoto(), a);
    const int before = selection.count();
    // Clearing removes every photo and emits one more SelectionChanged.
    box.ClearPhotos();
    QVERIFY(box.Photos().isEmpty());
    QCOMPARE(selection.count(), before + 1);
}

QTEST_MAIN(tst_DzCtrls)
#include "tst_dzctrls.moc"
