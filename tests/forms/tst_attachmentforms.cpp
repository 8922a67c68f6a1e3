// The attachment windows driven through their commands with scripted prompts: photos (an
// undecodable one is kept), documents opened from the private copies, the event and accessory
// edit pages, the dossier's commands under the equipment's rights, and the fitted parts.

#include "Attachments.h"
#include "Equiparts.h"
#include "Facade.h"
#include "Modules.h"
#include "Prompts.h"
#include "RecordBuffer.h"
#include "TestDb.h"
#include "TestOperator.h"
#include "dzDBGrids.h"
#include "dzEdit.h"
#include "dzImageBox.h"
#include "dzMemo.h"
#include "dzPhoto.h"
#include "equipment/AccessoryEditorFrm.h"
#include "equipment/AccessoryListFrm.h"
#include "equipment/AssetAccessoriesFrm.h"
#include "equipment/AssetPickerFrm.h"
#include "equipment/AssetDocumentsFrm.h"
#include "equipment/AssetEventsFrm.h"
#include "equipment/AssetPhotos.h"
#include "equipment/AssetPhotosFrm.h"
#include "equipment/AttachmentCommands.h"
#include "equipment/EquipartEditFrm.h"
#include "equipment/EquipartEditorFrm.h"
#include "equipment/EquipartListFrm.h"
#include "equipment/EventEditorFrm.h"
#include "equipment/ImageDlgFrm.h"

#include <QAction>
#include <QBuffer>
#include <QMdiArea>
#include <QPushButton>
#include <QtTest>

// Drives the equipment attachment windows and their command functions against a test database,
// with scripted prompts answering the file pickers, input boxes, message boxes and modal dialogs.
// init fills three equipments and two parts before every case and cleanup releases that database,
// so each slot starts from the same rows. Operator rights are set through TOperatorGuard or
// SetTestOperator before a command runs. Each test queues its prompt answers (file names, inputs,
// message box answers, dialog handlers) before calling the command that uses them. Results are
// checked both in the window's grid or photo box and by counting rows in the tables.
PD_DB_TEST

namespace {
// Comma-delimited right list with a leading and trailing comma, holding every right the attachment
// commands below need; tests narrow it to see which right a command refuses on.
const QString AllRights = QStringLiteral(",118,119,120,127,136,");

// Encodes a solid-colour image of the given size as JPEG in memory, so the photo tests store real
// decodable bytes and can compare them byte for byte.
QByteArray jpeg(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// An accessory number field typed into and left empty by the user.
void type(TdzEdit *edit, const QString &text)
{
    edit->setText(text);
    // setText does not raise textEdited on a line edit, so the signal is emitted by hand to look
    // like typing to whatever listens for it.
    Q_EMIT edit->textEdited(text);
}
} // namespace

// Each private slot is one Qt Test case; init runs before and cleanup after every one of them.
class TestAttachmentForms : public QObject
{
    Q_OBJECT
private:
    // Made anew in init and released in cleanup; the queries themselves go through
    // TDatabase::Instance().
    std::unique_ptr<TTestDatabase> m_db;
    // Scratch folder for files handed to the file prompts; QTemporaryDir removes it with the test
    // object.
    QTemporaryDir m_files;
    TDatabase &db() { return TDatabase::Instance(); }
    // Reads a single value from sql as an int, used for the count(*) checks.
    int count(const QString &sql) { return db().Scalar(sql).toInt(); }
    QString file(const QString &name, const QByteArray &content)
    {
        // Writes content to name inside the scratch folder and returns the full path, ready to
        // queue as a picked file name.
        const QString path = m_files.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return path;
    }

private Q_SLOTS:
    void init();
    void cleanup() { m_db.reset(); }
    void photosShowUndecodableOnesAndKeepThem();
    void photoAddedRenamedOpenedAndDeleted();
    void photoDialogComesBackWithoutTheChangeRight();
    void documentsOpenFromPrivateCopiesGoneWithTheWindow();
    void eventsEditedOnTheirPage();
    void accessoriesStoreEmptyNumbersAsNullHereAndZeroInTheDossier();
    void dossierCommandsCheckRightsFirst_data();
    void dossierCommandsCheckRightsFirst();
    void equipmentPartsWindow();
    void partsListOpensEmptyUntilQueried();
    void accessoryListFindsByCriteria();
    void accessoryListAddsChangesAndDeletesUnderRights();
    void facadeOpensTheWindowsOfOneEquipment();
};

void TestAttachmentForms::init()
{
    PD_REQUIRE_ENGINE();
    m_db = std::make_unique<TTestDatabase>(true);
    // Equipment 3 has no fix place and, until a test adds them, no photos, parts or accessories;
    // later tests refer to these rows and the two parts by id.
    db().ExecSQL(QStringLiteral(
        "insert into equipments (Id, Code, EqiName, PartNo, Fixplace) values "
        "(1, 'CC-01', '车床', 'C6140', '一车间'), (2, 'ZC-01', '钻床', 'Z3050', '二车间'), "
        "(3, 'XC-01', '铣床', 'X62W', null)"));
    db().ExecSQL(QStringLiteral("insert into parts (Id, Code, Name, Partno) values "
                                "(1, 'BJ-001', '轴承', '6205'), (2, 'BJ-002', '皮带', 'A1000')"));
}

void TestAttachmentForms::photosShowUndecodableOnesAndKeepThem()
{
    // Equipment 1 gets a valid JPEG, bytes QImage cannot load, a row tagged .png holding JPEG
    // bytes and a row with no Photo; equipment 2's row must not appear in this window.
    db().ExecSQL(
        QStringLiteral(
            "insert into eqimages (Id, EqiId, Ext, Subject, Photo) values "
            "(1, 1, '.jpg', '正面', :A), (2, 1, '.jpg', '损坏', :B), (3, 1, '.png', '未知', :A), "
            "(4, 1, '.jpg', '已清除', null), (5, 2, '.jpg', '别的设备', :A)"),
        {DBParam("A", jpeg(800, 600)), DBParam("B", QByteArray("\xff\xd8 broken"))});
    TAssetPhotosFrm window(1);
    const QList<TdzPhoto *> &photos = window.ImageBox1->Photos();
    // Four thumbnails: the unreadable and empty rows still get one, and equipment 2's row is left
    // out.
    QCOMPARE(photos.size(), 4);
    QStringList captions;
    for (TdzPhoto *p : photos) {
        captions << p->Caption();
        QVERIFY(!p->Picture().isNull()); // the placeholder stands in
        // A thumbnail holds a picture of its own size, never the full photo.
        QVERIFY(p->Picture().width() <= TdzPhoto::DefaultWidth);
    }
    // Captions come back in the order the rows were inserted.
    QCOMPARE(captions, (QStringList{"正面", "损坏", "未知", "已清除"}));
    // Loading the box deletes none of the rows it could not decode, so all five remain.
    QCOMPARE(count("select count(*) from eqimages"), 5);
    // The open button starts disabled after loading.
    QVERIFY(!window.btnOpen1->isEnabled());
}

void TestAttachmentForms::photoAddedRenamedOpenedAndDeleted()
{
    TOperatorGuard op(QStringLiteral("clerk"), AllRights);
    TScriptedPromptsGuard prompts;
    TAssetPhotosFrm window(1);
    const QByteArray bytes = jpeg(300, 200);
    // Answers are queued in the order AddClick asks for them: a file name, then the caption.
    prompts->fileNames << file("FRONT.JPG", bytes);
    prompts->inputs << QStringLiteral("正面");
    window.AddClick();
    // The picked FRONT.JPG is stored with the lower-case extension .jpg.
    QCOMPARE(db().Scalar("select Ext from eqimages").toString(), QStringLiteral(".jpg"));
    QCOMPARE(db().Scalar("select Photo from eqimages").toByteArray(), bytes);
    QCOMPARE(window.ImageBox1->Photos().size(), 1);

    TdzPhoto *photo = window.ImageBox1->Photos().first();
    // Rename and open act on the selected photo, so it is selected first.
    photo->SetSelected(true);
    prompts->inputs << QStringLiteral("侧面");
    window.RenameClick();
    QCOMPARE(photo->Caption(), QStringLiteral("侧面"));
    QCOMPARE(db().Scalar("select Subject from eqimages").toString(), QStringLiteral("侧面"));

    // Clearing the picture in the image dialog stores no picture and keeps the row.
    prompts->onDialog<TImageDlgFrm>([&](TImageDlgFrm &dialog) {
        // Rejecting on a wrong load would leave Photo unchanged and fail the null check below, so
        // this proves the dialog got the stored bytes and extension.
        if (dialog.Data() != bytes || dialog.Ext() != QLatin1String(".jpg"))
            return int(QDialog::Rejected);
        dialog.ClearClick();
        return int(QDialog::Accepted);
    });
    window.OpenClick();
    QVERIFY(db().Scalar("select Photo from eqimages").isNull());
    QCOMPARE(count("select count(*) from eqimages"), 1);
    QCOMPARE(window.ImageBox1->Photos().size(), 1);

    window.ImageBox1->Photos().first()->SetSelected(true);
    // Cancel on the confirmation keeps the row; Ok then deletes it and empties the box.
    prompts->answer(QMessageBox::Cancel);
    window.DeleteClick();
    QCOMPARE(count("select count(*) from eqimages"), 1);
    window.ImageBox1->Photos().first()->SetSelected(true);
    prompts->answer(QMessageBox::Ok);
    window.DeleteClick();
    // The confirmation text is checked for its phrase for one picture.
    QVERIFY(prompts->lastText().contains(QStringLiteral("该图片")));
    QCOMPARE(count("select count(*) from eqimages"), 0);
    QVERIFY(window.ImageBox1->Photos().isEmpty());
}

void TestAttachmentForms::photoDialogComesBackWithoutTheChangeRight()
{
    const QByteArray bytes = jpeg(40, 40);
    db().ExecSQL(
        QStringLiteral(
            "insert into eqimages (Id, EqiId, Ext, Subject, Photo) values (1, 1, '.jpg', 'a', :A)"),
        {DBParam("A", bytes)});
    // Rights 118 and 120 but not 119, which the photo dialog needs to save a change.
    TOperatorGuard op(QStringLiteral("clerk"), QStringLiteral(",118,120,"));
    TScriptedPromptsGuard prompts;
    TAssetPhotosFrm window(1);
    window.ImageBox1->Photos().first()->SetSelected(true);
    int shown = 0;
    // onEveryDialog keeps the handler for each showing: it clears and accepts twice, then rejects
    // on the third.
    prompts->onEveryDialog<TImageDlgFrm>([&](TImageDlgFrm &dialog) {
        dialog.ClearClick();
        return ++shown < 3 ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    // Without right 119 an accepted dialog saves nothing and comes back, so only the reject ends
    // the loop: three showings.
    window.OpenClick();
    QCOMPARE(shown, 3);
    // Two clears were accepted, yet the stored bytes are untouched.
    QCOMPARE(db().Scalar("select Photo from eqimages").toByteArray(), bytes);
    QVERIFY(prompts->texts().isEmpty()); // tested without a message
}

void TestAttachmentForms::documentsOpenFromPrivateCopiesGoneWithTheWindow()
{
    TOperatorGuard op(QStringLiteral("clerk"), AllRights);
    TScriptedPromptsGuard prompts;
    // QPointer with WA_DeleteOnClose lets the test see when closing destroys the window.
    QPointer<TAssetDocumentsFrm> window = new TAssetDocumentsFrm(1);
    window->setAttribute(Qt::WA_DeleteOnClose);
    prompts->fileNames << file("手册.txt", "manual");
    window->AddClick();
    QCOMPARE(window->Grid1->RowCount(), 1);
    // Folder of the private copies, read before any open so it can be checked after the window is
    // gone.
    const QString dir = window->Copies().Dir();
    window->OpenClick();
    // Opened twice; the copy folder still holds one file afterwards.
    window->OpenClick();
    const QString copy = QDir(dir).filePath(QStringLiteral("手册.txt"));
    QVERIFY(QFileInfo::exists(copy));
    QCOMPARE(QDir(dir).entryList(QDir::Files).size(), 1);

    // With only 118 the delete is refused with the message for right 120 and no confirmation is
    // asked.
    SetTestOperator(QStringLiteral(",118,"));
    window->DeleteClick();
    QCOMPARE(prompts->lastText(), DeniedText(120));
    SetTestOperator(AllRights);
    prompts->answer(QMessageBox::Ok);
    window->DeleteClick();
    QCOMPARE(count("select count(*) from eqifile"), 0);
    QCOMPARE(window->Grid1->RowCount(), 0);

    window->close();
    // Deferred deletes are flushed so the window is destroyed before checking that its copies
    // folder went with it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window.isNull());
    QVERIFY(!QFileInfo::exists(dir));
}

void TestAttachmentForms::eventsEditedOnTheirPage()
{
    TScriptedPromptsGuard prompts;
    TAssetEventsFrm window(1);
    // Rights are set after the window is made, so the check happens when the command runs.
    TOperatorGuard op(QStringLiteral("clerk"), QStringLiteral(",136,"));
    // Right 136 alone cannot add; the abort leaves the page out of edit mode.
    QVERIFY_THROWS_EXCEPTION(TAbort, window.AddClick());
    QVERIFY(!window.Editing());
    SetTestOperator(AllRights);
    window.AddClick();
    QVERIFY(window.Editing());
    // While a record is being edited the add button is disabled.
    QVERIFY(!window.btnAdd1->isEnabled());
    window.edtDetails->setPlainText(QStringLiteral("更换主轴轴承"));
    // Emitted as a user edit would be, before Ok saves the record.
    Q_EMIT window.edtDetails->Changed();
    window.OkBtn1->click();
    QVERIFY(!window.Editing());
    QCOMPARE(window.Grid1->RowCount(), 1);
    QCOMPARE(db().Scalar("select Details from eqievents where EqiId=1").toString(),
             QStringLiteral("更换主轴轴承"));
    // The day is kept, not the time of day.
    QCOMPARE(db().Scalar("select EvnDate from eqievents").toDateTime().time(), QTime(0, 0));

    // Change then Cancel: the edit is dropped and the stored details stay as they were.
    window.ChangeClick();
    window.edtDetails->setPlainText(QStringLiteral("放弃的修改"));
    Q_EMIT window.edtDetails->Changed();
    window.CancelBtn1->click();
    QCOMPARE(db().Scalar("select Details from eqievents").toString(),
             QStringLiteral("更换主轴轴承"));

    // Ok answers the delete confirmation.
    prompts->answer(QMessageBox::Ok);
    window.DeleteClick();
    QCOMPARE(count("select count(*) from eqievents"), 0);
}

void TestAttachmentForms::accessoriesStoreEmptyNumbersAsNullHereAndZeroInTheDossier()
{
    TOperatorGuard op(QStringLiteral("clerk"), AllRights);
    TScriptedPromptsGuard prompts;
    TAssetAccessoriesFrm window(1);
    window.AddClick();
    type(window.findChild<TdzEdit *>("edtProductName"), QStringLiteral("三爪卡盘"));
    // Only F1 is typed; F2 is left untouched to show how an empty number is stored on this page.
    type(window.findChild<TdzEdit *>("edtF1"), QStringLiteral("2.5"));
    window.OkBtn1->click();
    QVERIFY(!window.Editing());
    QCOMPARE(window.Grid1->RowCount(), 1);
    QCOMPARE(db().Scalar("select F1 from accessories").toDouble(), 2.5);
    // On this page an untouched number field stores NULL.
    QVERIFY(db().Scalar("select F2 from accessories").isNull());

    // The card moves to another equipment: the list follows it.
    window.SetAssetId(2);
    QCOMPARE(window.Grid1->RowCount(), 0);

    // Handler for the editor the dossier command opens: it types a name only, leaving every number
    // field empty.
    prompts->onDialog<TAccessoryEditorFrm>([](TAccessoryEditorFrm &editor) {
        type(editor.findChild<TdzEdit *>("edtProductName"), QStringLiteral("尾座"));
        editor.OkBtn1->click();
        return editor.result();
    });
    TAssetAcsList list;
    list.Open(2);
    // Through the dossier command the empty numbers are stored as 0 instead of NULL, as F2 and F3
    // show.
    QVERIFY(AttachmentCommands::AddAccessory(list, nullptr));
    QCOMPARE(db().Scalar("select F2 from accessories where EqiId=2").toDouble(), 0.0);
    QVERIFY(!db().Scalar("select F3 from accessories where EqiId=2").isNull());
    // The list passed in is refreshed with the new row.
    QCOMPARE(list.Set()->RecordCount(), 1);
}

void TestAttachmentForms::dossierCommandsCheckRightsFirst_data()
{
    // Each row names a command, a right list missing exactly one right the command needs, and the
    // right whose refusal message is expected; both event commands refuse on 127 when only 136 is
    // held.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<int>("denied");
    QTest::newRow("document added") << "addDocument"
                                    << ",119,120," << 118;
    QTest::newRow("document deleted") << "deleteDocument"
                                      << ",118,119," << 120;
    QTest::newRow("accessory added") << "addAccessory"
                                     << ",119,120," << 118;
    QTest::newRow("accessory deleted") << "deleteAccessory"
                                       << ",118,119," << 120;
    QTest::newRow("event added") << "addEvent"
                                 << ",136," << 127;
    QTest::newRow("event deleted") << "deleteEvent"
                                   << ",136," << 127;
}

void TestAttachmentForms::dossierCommandsCheckRightsFirst()
{
    QFETCH(QString, command);
    QFETCH(QString, rights);
    QFETCH(int, denied);
    // One row in each table so the deletes have a current record and the counts below can show
    // nothing changed.
    db().ExecSQL(QStringLiteral("insert into eqifile (Id, EqiId, Subject) values (1, 1, 'a.txt')"));
    db().ExecSQL(
        QStringLiteral("insert into accessories (Id, EqiId, ProductName) values (1, 1, '卡盘')"));
    db().ExecSQL(
        QStringLiteral("insert into eqievents (Id, EqiId, Details) values (1, 1, '保养')"));
    TAssetDocList documents;
    TAssetAcsList accessories;
    TAssetEventList events;
    documents.Open(1);
    accessories.Open(1);
    events.Open(1);
    TOperatorGuard op(QStringLiteral("clerk"), rights);
    TScriptedPromptsGuard prompts;
    // A file and an Ok answer are queued so a command that got past its right check would find
    // them; the checks below show they went unused.
    prompts->fileNames << file("b.txt", "b");
    prompts->answer(QMessageBox::Ok);
    const QHash<QString, std::function<bool()>> commands = {
        {"addDocument",
         [&] {
             return AttachmentCommands::AddDocument(documents, nullptr);
         }},
        {"deleteDocument",
         [&] {
             return AttachmentCommands::DeleteCurrent(documents);
         }},
        {"addAccessory",
         [&] {
             return AttachmentCommands::AddAccessory(accessories, nullptr);
         }},
        {"deleteAccessory",
         [&] {
             return AttachmentCommands::DeleteCurrent(accessories);
         }},
        {"addEvent",
         [&] {
             return AttachmentCommands::AddEvent(events, nullptr);
         }},
        {"deleteEvent",
         [&] {
             return AttachmentCommands::DeleteCurrent(events);
         }},
    };
    // value() gives an empty function for an unknown name, which would throw
    // std::bad_function_call rather than TAbort.
    QVERIFY_THROWS_EXCEPTION(TAbort, commands.value(command)());
    // Exactly one message, the refusal, and no other prompt.
    QCOMPARE(prompts->texts(), QStringList{DeniedText(denied)});
    QVERIFY(prompts->ranDialogs.isEmpty());
    QCOMPARE(prompts->fileNames.size(), 1); // no file was asked for
    for (const char *table : {"eqifile", "accessories", "eqievents"})
        QCOMPARE(count(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))), 1);
}

void TestAttachmentForms::equipmentPartsWindow()
{
    // main holds the picker hooks; PickAsset and PickPart start unset here.
    TMain main;
    TScriptedPromptsGuard prompts;
    {
        // With no equiparts rows the window has no equipment and cannot add.
        TEquipartEditFrm empty;
        QCOMPARE(empty.AssetId(), 0);
        QVERIFY(!empty.AddBtn1->isEnabled());
    }
    db().ExecSQL(QStringLiteral(
        "insert into equiparts (dlId, AssetId, PartId, Qty) values (1, 1, 1, 1), (2, 2, 2, 2)"));
    TEquipartEditFrm window;
    QCOMPARE(window.AssetId(), 2); // the equipment that received the latest part
    QCOMPARE(window.edtAssetCode->text(), QStringLiteral("ZC-01"));
    QCOMPARE(window.edtAssetFixplace->text(), QStringLiteral("二车间"));
    QCOMPARE(window.Grid1->RowCount(), 1);
    // No asset picker is hooked, so the open button is hidden.
    QVERIFY(!window.btnOpen1->isVisible() && !main.PickAsset);

    // Without the parts module there is no picker: said plainly, nothing added.
    window.AddClick();
    QVERIFY(prompts->lastText().contains(QStringLiteral("备件")));
    // The hooked picker always returns part 1.
    main.PickPart = [](QWidget *) {
        return 1;
    };
    prompts->onDialog<TEquipartEditorFrm>([](TEquipartEditorFrm &editor) {
        // Rejects unless the editor came up with part 1's name and a quantity of 1, then types 3.
        if (editor.findChild<QLineEdit *>("edtPartName")->text() != QStringLiteral("轴承") ||
            editor.edtQty->text().toDouble() != 1.0)
            return int(QDialog::Rejected);
        type(editor.edtQty, QStringLiteral("3"));
        editor.OkBtn1->click();
        return editor.result();
    });
    window.AddClick();
    QCOMPARE(window.Grid1->RowCount(), 2);
    // dlId 3 follows the two inserted rows, and its quantity is the 3 typed in the editor.
    QCOMPARE(db().Scalar("select Qty from equiparts where dlId=3").toDouble(), 3.0);

    // From equipment 2, Prior goes to 1 and Next twice reaches 3, which has no parts.
    window.PriorClick();
    QCOMPARE(window.AssetId(), 1);
    QCOMPARE(window.Grid1->RowCount(), 1);
    window.NextClick();
    window.NextClick();
    QCOMPARE(window.AssetId(), 3);
    QCOMPARE(window.Grid1->RowCount(), 0);
    window.ChangeClick(); // no current row: nothing
    // Only the part editor ran; Change with no current row opened no dialog.
    QVERIFY(prompts->ranDialogs.size() == 1);
    window.SetAssetId(2);
    prompts->answer(QMessageBox::Ok);
    // Equipment 2 held its first row plus the added part; Ok deletes one, leaving one.
    window.DeleteClick();
    // The text is compared exactly, line break and tab included.
    QCOMPARE(prompts->lastText(), QStringLiteral("\r\n确定要删除备件记录吗?\t"));
    QCOMPARE(count("select count(*) from equiparts where AssetId=2"), 1);
}

void TestAttachmentForms::partsListOpensEmptyUntilQueried()
{
    db().ExecSQL(QStringLiteral(
        "insert into equiparts (dlId, AssetId, PartId, Qty) values (1, 1, 1, 1), (2, 2, 2, 2)"));
    TEquipartListFrm window;
    // The list opens empty and fills only when queried.
    QCOMPARE(window.Grid1->RowCount(), 0);
    // QueryClick returns the number of rows found: both, with no criteria.
    QCOMPARE(window.QueryClick(), 2);
    // The criteria record is put in edit before its fields are set.
    window.Where()->DataSet()->Edit();
    // The criterion 002 finds only the row of part BJ-002, so it does not have to be the whole
    // code.
    window.Where()->FieldByName("PartCode")->SetValue("002");
    QCOMPARE(window.QueryClick(), 1);
    window.ResetClick();
    // Reset clears the criteria.
    QVERIFY(window.Where()->FieldByName("PartCode")->IsNull());
}

void TestAttachmentForms::accessoryListFindsByCriteria()
{
    db().ExecSQL(QStringLiteral("insert into accessories (Id, EqiId, ProductName) values "
                                "(1, 1, '卡盘'), (2, 2, '钻夹头'), (3, 2, '卡盘扳手')"));
    TAccessoryListFrm window;
    // Unlike the parts list, this one opens with all rows.
    QCOMPARE(window.Grid1->RowCount(), 3);
    window.Where()->DataSet()->Edit();
    window.Where()->FieldByName("ProductName")->SetValue(QStringLiteral("卡盘"));
    window.Where()->FieldByName("AssetCode")->SetValue(QStringLiteral("ZC"));
    // Both criteria must hold: the name matches rows 1 and 3 and ZC matches rows 2 and 3
    // (equipment ZC-01), which leaves row 3.
    QCOMPARE(window.QueryClick(), 1);
    window.ResetClick();
    QCOMPARE(window.Grid1->RowCount(), 3);
}

void TestAttachmentForms::accessoryListAddsChangesAndDeletesUnderRights()
{
    db().ExecSQL(QStringLiteral(
        "insert into equicatas (Id, Code, Name) values (1, '1.', '机床'), (2, '1.2.', '钻床类')"));
    db().ExecSQL(QStringLiteral("insert into department (Id, Code, Name) values (1, '01', '机加车间')"));
    // Equipment 2 goes into catalog 1.2. and department 01; equipment 1 keeps neither.
    db().ExecSQL(QStringLiteral("update equipments set CataId=2, UseDeptId=1 where Id=2"));
    db().ExecSQL(QStringLiteral("insert into accessories (Id, EqiId, ProductName) values "
                                "(1, 1, '卡盘'), (2, 2, '钻夹头')"));
    TOperatorGuard op(QStringLiteral("clerk"), AllRights);
    TScriptedPromptsGuard prompts;
    TAccessoryListFrm window;
    QCOMPARE(window.Grid1->RowCount(), 2);

    // The picked catalog node and department select their equipment and everything below them.
    window.Where()->DataSet()->Edit();
    window.Where()->FieldByName("AssetCataCode")->SetValue(QStringLiteral("1."));
    // Code 1. also takes catalog 1.2. below it, so equipment 2's accessory is found and equipment
    // 1's is not.
    QCOMPARE(window.QueryClick(), 1);
    // Cleared so that only the department criterion applies to the next query.
    window.Where()->FieldByName("AssetCataCode")->Clear();
    window.Where()->FieldByName("AssetDeptCode")->SetValue(QStringLiteral("01"));
    QCOMPARE(window.QueryClick(), 1);
    window.ResetClick();
    QCOMPARE(window.Grid1->RowCount(), 2);

    // "添加": the equipment picked, then a new accessory of it; an empty number stays empty.
    prompts->onDialog<TAssetPickerFrm>([](TAssetPickerFrm &picker) {
        // The picker chooses equipment 3, which the new accessory then belongs to.
        picker.SelectId(3);
        return int(QDialog::Accepted);
    });
    prompts->onDialog<TAccessoryEditorFrm>([](TAccessoryEditorFrm &editor) {
        type(editor.findChild<TdzEdit *>("edtProductName"), QStringLiteral("分度头"));
        editor.OkBtn1->click();
        return editor.result();
    });
    // AddClick returns true once the accessory is added.
    QVERIFY(window.AddClick());
    QCOMPARE(window.Grid1->RowCount(), 3);
    QCOMPARE(count("select count(*) from accessories where EqiId=3 and ProductName='分度头' and "
                   "F1 is null"),
             1);
    // The new row shows its equipment.
    QCOMPARE(window.Set()->DataSet()->FieldByName("AssetCode")->AsString(), QStringLiteral("XC-01"));

    prompts->onDialog<TAccessoryEditorFrm>([](TAccessoryEditorFrm &editor) {
        // Change edits the current row, the one just added to equipment 3.
        type(editor.findChild<TdzEdit *>("edtPartNo"), QStringLiteral("F11-125"));
        editor.OkBtn1->click();
        return editor.result();
    });
    QVERIFY(window.ChangeClick());
    QCOMPARE(count("select count(*) from accessories where PartNo='F11-125' and EqiId=3"), 1);

    prompts->answer(QMessageBox::Ok);
    // Deletes that same row, leaving the two inserted ones.
    QVERIFY(window.DeleteClick());
    QCOMPARE(window.Grid1->RowCount(), 2);
    QCOMPARE(count("select count(*) from accessories"), 2);

    // Without the rights the commands stop at their right.
    const struct
    {
        // Pointer to member, so each command can be called on the same window in the loop.
        bool (TAccessoryListFrm::*command)();
        int denied;
    } refusals[] = {{&TAccessoryListFrm::AddClick, 118},
                    {&TAccessoryListFrm::ChangeClick, 119},
                    {&TAccessoryListFrm::DeleteClick, 120}};
    for (const auto &r : refusals) {
        // Set inside the loop: each command runs holding only right 109.
        SetTestOperator(QStringLiteral(",109,"));
        QVERIFY_THROWS_EXCEPTION(TAbort, (window.*r.command)());
        QCOMPARE(prompts->lastText(), DeniedText(r.denied));
    }
    // None of the refused commands changed a row.
    QCOMPARE(count("select count(*) from accessories"), 2);

    // "统计" needs right 109 and counts what the criteria select.
    int counted = -1;
    // The hook replaces the statistics step and counts the ids the criteria select, built with the
    // same statement and parameters as the list.
    TAccessoryListFrm::StatHook() = [&](const TAccessoriesWhere &where, QWidget *) {
        TDBParameters params;
        counted = db().Scalar(QStringLiteral("select count(*) from (%1) x")
                                  .arg(TAccessoriesSet::IdStatement(where, params)),
                              params)
                      .toInt();
    };
    // The criteria were reset above, so both rows are counted.
    window.StatClick();
    QCOMPARE(counted, 2);
    SetTestOperator(QStringLiteral(",118,"));
    QVERIFY_THROWS_EXCEPTION(TAbort, window.StatClick());
    QCOMPARE(prompts->lastText(), DeniedText(109));
    // StatHook() returns a reference that outlives this case, so it is cleared here.
    TAccessoryListFrm::StatHook() = nullptr;
}

void TestAttachmentForms::facadeOpensTheWindowsOfOneEquipment()
{
    db().ExecSQL(
        QStringLiteral("insert into accessories (Id, EqiId, ProductName) values (1, 2, '卡盘')"));
    TMain main;
    // Registration fills main with the named operations checked next.
    RegisterModules(main);
    for (const char *operation : {"OpenAccessories", "OpenEquipartList", "EditEquipart"})
        QVERIFY(main.IsRegistered(QLatin1String(operation)));
    TScriptedPromptsGuard prompts;
    TOperatorGuard op(QStringLiteral("clerk"), QStringLiteral(",118,"));
    // Opening the events window needs right 136; with only 118 it is refused.
    QVERIFY_THROWS_EXCEPTION(TAbort, main.OpenForAsset(QStringLiteral("OpenAssetEvents"), 1));
    QCOMPARE(prompts->lastText(), DeniedText(136));
    // An unregistered operation name returns no window.
    QVERIFY(!main.OpenForAsset(QStringLiteral("OpenAssetNothing"), 1));

    QPointer<QWidget> window = main.OpenForAsset(QStringLiteral("OpenAssetAccessories"), 1);
    QVERIFY(window);
    auto *accessories = qobject_cast<TAssetAccessoriesFrm *>(window);
    QVERIFY(accessories);
    // The accessories window opens on equipment 1, which has none.
    QCOMPARE(accessories->Grid1->RowCount(), 0);
    // The card passes the next equipment by name, without knowing the window's class.
    QVERIFY(QMetaObject::invokeMethod(window, "SetAssetId", Q_ARG(int, 2)));
    QCOMPARE(accessories->Grid1->RowCount(), 1);
    window->close();
    // Flushed so the close destroys the window before the null check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window.isNull());
}

QTEST_MAIN(TestAttachmentForms)
#include "tst_attachmentforms.moc"
