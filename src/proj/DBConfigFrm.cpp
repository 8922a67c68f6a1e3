/*
 * Builds the connection dialog in code: a provider combo whose index picks one of three stacked
 * pages (PostgreSQL server, SQLite file, information service), plus OK and Cancel. The dialog owns
 * a TConfiger that reads the configuration file when it is constructed. fillFromConfig copies its
 * fields into the controls, and SaveSettings copies them back and calls Save, so controls and
 * settings meet only at those two points. ConnectDatabase reaches the same object through
 * Configer() between runs of the dialog. Enter moves the focus instead of pressing the default
 * button.
 */
#include "DBConfigFrm.h"

#include "Prompts.h"
#include "ServerAlias.h"
#include "dzLib.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// Widgets are created with their parent in the order the user meets them, which is also the order
// Enter and Tab move through them.
template<typename W, typename... Args> W *make(QWidget *parent, const char *name, Args &&...args)
{
    // The extra arguments come before the parent: make<QLabel>(this, name, text) calls
    // QLabel(text, this).
    W *w = new W(std::forward<Args>(args)..., parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

QLineEdit *addEdit(QGridLayout *grid, QWidget *page, const QString &label, const char *name,
                   bool password = false)
{
    // Each call appends a row below what the grid already holds, so the order of the addEdit calls
    // is the order on the page.
    const int row = grid->rowCount();
    grid->addWidget(new QLabel(label, page), row, 0);
    QLineEdit *edit = make<QLineEdit>(page, name);
    if (password)
        edit->setEchoMode(QLineEdit::Password);
    grid->addWidget(edit, row, 1);
    return edit;
}
} // namespace

TDBConfigFrm::TDBConfigFrm(QWidget *parent)
    : QDialog(parent)
    , m_configer(std::make_unique<TConfiger>())
{
    setObjectName(QStringLiteral("DBConfigFrm"));
    setWindowTitle(QStringLiteral("数据库连接"));

    Label10 =
        make<QLabel>(this, "Label10", QStringLiteral("注意，程序无法正常连接到指定的数据库。"));
    QFont bold = Label10->font();
    bold.setBold(true);
    Label10->setFont(bold);
    Label11 = make<QLabel>(this, "Label11",
                           QStringLiteral("1.单机版用户，请检查数据库文件是否存在或者已被破坏；"));
    Label12 =
        make<QLabel>(this, "Label12",
                     QStringLiteral("2.网络版用户，请检查网络是否畅通以及数据库服务器是否启动。"));
    Label13 = make<QLabel>(this, "Label13", QStringLiteral("另外，请检查以下连接参数是否正确："));

    Label5 = make<QLabel>(this, "Label5", QStringLiteral("提供者"));
    ComboBox1 = make<QComboBox>(this, "ComboBox1");
    // Item index = providerIdx.
    ComboBox1->addItems({QStringLiteral("PostgreSQL 网络数据库"),
                         QStringLiteral("SQLite 单机数据库文件"),
                         QStringLiteral("DIP 连接信息服务 (PostgreSQL)")});

    GroupBox1 = make<QGroupBox>(this, "GroupBox1", QStringLiteral("参数"));
    // The pages are added below in the same order as the combo items.
    Notebook1 = make<QStackedWidget>(GroupBox1, "Notebook1");

    auto *sqlPage = make<QWidget>(Notebook1, "sqlPage");
    auto *sqlGrid = new QGridLayout(sqlPage);
    mssqlServerEdit1 = addEdit(sqlGrid, sqlPage, QStringLiteral("服务器"), "mssqlServerEdit1");
    mssqlPortEdit1 = addEdit(sqlGrid, sqlPage, QStringLiteral("端口"), "mssqlPortEdit1");
    // Only the initial text: fillFromConfig overwrites it with the configured port.
    mssqlPortEdit1->setText(QString::number(TConfiger::DefaultPort));
    mssqlDbEdit1 = addEdit(sqlGrid, sqlPage, QStringLiteral("数据库名"), "mssqlDbEdit1");
    mssqlUserEdit1 = addEdit(sqlGrid, sqlPage, QStringLiteral("登陆名"), "mssqlUserEdit1");
    mssqlPwEdit1 = addEdit(sqlGrid, sqlPage, QStringLiteral("密 码"), "mssqlPwEdit1", true);
    CheckBox1 = make<QCheckBox>(sqlPage, "CheckBox1", QStringLiteral("采用智能连接"));
    sqlGrid->addWidget(CheckBox1, sqlGrid->rowCount(), 1);
    // The stretch row after the last control keeps the rows packed at the top of the page.
    sqlGrid->setRowStretch(sqlGrid->rowCount(), 1);
    Notebook1->addWidget(sqlPage);

    auto *jetPage = make<QWidget>(Notebook1, "jetPage");
    auto *jetGrid = new QGridLayout(jetPage);
    jetGrid->addWidget(new QLabel(QStringLiteral("数据库文件:"), jetPage), 0, 0);
    auto *fileRow = new QHBoxLayout;
    jetfileEdit1 = make<QLineEdit>(jetPage, "jetfileEdit1");
    jetfileEdit1->setMinimumWidth(260);
    jetfileButton1 = make<QPushButton>(jetPage, "jetfileButton1", QStringLiteral("..."));
    // With auto-default off, the browse button does not become the dialog's default button when it
    // takes the focus.
    jetfileButton1->setAutoDefault(false);
    // Wide enough for four dots plus 16 pixels of margin.
    jetfileButton1->setFixedWidth(
        jetfileButton1->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
    fileRow->addWidget(jetfileEdit1);
    fileRow->addWidget(jetfileButton1);
    jetGrid->addLayout(fileRow, 0, 1);
    jetUserEdit1 = addEdit(jetGrid, jetPage, QStringLiteral("用户名:"), "jetUserEdit1");
    jetPwEdit1 = addEdit(jetGrid, jetPage, QStringLiteral("密码:"), "jetPwEdit1", true);
    jetDefaultCheckBox1 =
        make<QCheckBox>(jetPage, "jetDefaultCheckBox1", QStringLiteral("使用默认连接"));
    jetGrid->addWidget(jetDefaultCheckBox1, jetGrid->rowCount(), 1);
    jetGrid->setRowStretch(jetGrid->rowCount(), 1);
    Notebook1->addWidget(jetPage);

    auto *dipPage = make<QWidget>(Notebook1, "dipPage");
    auto *dipGrid = new QGridLayout(dipPage);
    edtDipUrl1 = addEdit(dipGrid, dipPage, QStringLiteral("DIP地址"), "edtDipUrl1");
    edtDipUser1 = addEdit(dipGrid, dipPage, QStringLiteral("DIP用户"), "edtDipUser1");
    dipGrid->setRowStretch(dipGrid->rowCount(), 1);
    Notebook1->addWidget(dipPage);

    Button1 = make<QPushButton>(this, "Button1", QStringLiteral("确定(&Y)"));
    Button2 = make<QPushButton>(this, "Button2", QStringLiteral("取消"));

    auto *groupLayout = new QVBoxLayout(GroupBox1);
    groupLayout->addWidget(Notebook1);

    auto *providerRow = new QHBoxLayout;
    providerRow->addWidget(Label5);
    providerRow->addWidget(ComboBox1, 1);

    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(Button1);
    buttonRow->addWidget(Button2);

    auto *main = new QVBoxLayout(this);
    main->addWidget(Label10);
    main->addWidget(Label11);
    main->addWidget(Label12);
    main->addWidget(Label13);
    main->addLayout(providerRow);
    main->addWidget(GroupBox1);
    main->addLayout(buttonRow);
    // The dialog takes its layout's size and cannot be resized by the user.
    main->setSizeConstraint(QLayout::SetFixedSize);

    // The combo's index change drives the page. setCurrentIndex emits only when the index changes,
    // which is why fillFromConfig also sets the page itself.
    connect(ComboBox1, &QComboBox::currentIndexChanged, Notebook1,
            &QStackedWidget::setCurrentIndex);
    connect(jetDefaultCheckBox1, &QCheckBox::toggled, this, &TDBConfigFrm::updateDefaultConnection);
    connect(jetfileButton1, &QPushButton::clicked, this, &TDBConfigFrm::chooseFile);
    // The dialog closes only when saving succeeds. Otherwise it stays open with the user's input.
    connect(Button1, &QPushButton::clicked, this, [this] {
        if (SaveSettings())
            accept();
    });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    fillFromConfig();
}

TDBConfigFrm::~TDBConfigFrm() = default;

void TDBConfigFrm::fillFromConfig()
{
    const TConfiger &c = *m_configer;
    mssqlServerEdit1->setText(c.mssqlServer);
    mssqlPortEdit1->setText(QString::number(c.mssqlPort));
    mssqlDbEdit1->setText(c.mssqlDb);
    mssqlUserEdit1->setText(c.mssqlUser);
    mssqlPwEdit1->setText(c.mssqlPw);
    jetfileEdit1->setText(c.jetfile);
    jetUserEdit1->setText(c.jetUser);
    jetPwEdit1->setText(c.jetPw);
    edtDipUrl1->setText(c.dipUrl);
    edtDipUser1->setText(c.dipUser);
    jetDefaultCheckBox1->setChecked(c.defaultCon);
    // Set after the text fields. If providerIdx is 0, this emits nothing, because 0 is already the
    // combo's index.
    ComboBox1->setCurrentIndex(c.providerIdx);
    Notebook1->setCurrentIndex(c.providerIdx);
    // The smart connection is a choice made at each save, never read back.
    CheckBox1->setChecked(false);
    // Called directly because setChecked emits toggled only on a change. With defaultCon false the
    // box stays unchecked, no signal fires, and the enabled state would not be applied.
    updateDefaultConnection();
}

void TDBConfigFrm::updateDefaultConnection()
{
    const bool useDefault = jetDefaultCheckBox1->isChecked();
    jetfileButton1->setEnabled(!useDefault);
    // In default mode the disabled edits take the button colour. Otherwise they get the
    // application's normal edit background back.
    const QColor base = useDefault ? palette().color(QPalette::Button)
                                   : QApplication::palette(jetfileEdit1).color(QPalette::Base);
    for (QLineEdit *edit : {jetfileEdit1, jetUserEdit1, jetPwEdit1}) {
        edit->setEnabled(!useDefault);
        QPalette p = edit->palette();
        p.setColor(QPalette::Base, base);
        edit->setPalette(p);
    }
}

void TDBConfigFrm::chooseFile()
{
    const QString current = jetfileEdit1->text();
    // The file's own folder is the start directory. An empty current path passes an empty
    // directory to OpenFileName.
    const QString dir = current.isEmpty() ? QString() : QFileInfo(current).absolutePath();
    const QString file = Prompts().OpenFileName(
        QStringLiteral("选择数据库文件"), dir,
        QStringLiteral("SQLite 数据库文件 (*.db *.sqlite *.sqlite3);;所有文件 (*)"));
    // A cancelled choice returns an empty name, and the edit keeps its text.
    if (!file.isEmpty())
        jetfileEdit1->setText(QDir::toNativeSeparators(file));
}

bool TDBConfigFrm::SaveSettings()
{
    int port = 0;
    // The port is checked in every mode, not only PostgreSQL. The focus moves only when the
    // PostgreSQL page is the one shown.
    if (!ServerAlias::ParsePort(mssqlPortEdit1->text(), &port)) {
        ShowInfo(QStringLiteral("端口必须是1到65535之间的整数."));
        if (mssqlPortEdit1->isVisible())
            mssqlPortEdit1->setFocus();
        return false;
    }

    TConfiger &c = *m_configer;
    c.mssqlServer = mssqlServerEdit1->text();
    c.mssqlPort = port;
    c.mssqlDb = mssqlDbEdit1->text();
    c.mssqlUser = mssqlUserEdit1->text();
    c.mssqlPw = mssqlPwEdit1->text();
    // Taken from the control at each save. Save uses it for the alias but does not store it.
    c.smartCon = CheckBox1->isChecked();
    c.jetfile = jetfileEdit1->text();
    c.jetUser = jetUserEdit1->text();
    c.jetPw = jetPwEdit1->text();
    c.dipUrl = edtDipUrl1->text();
    c.dipUser = edtDipUser1->text();
    c.defaultCon = jetDefaultCheckBox1->isChecked();
    c.providerIdx = ComboBox1->currentIndex();
    // The settings object already holds the new values here, even when writing fails and the
    // dialog stays open.
    if (!c.Save()) {
        ShowInfo(QStringLiteral("无法保存连接配置文件 %1.")
                     .arg(QDir::toNativeSeparators(c.IniFile().FileName())));
        return false;
    }
    return true;
}

void TDBConfigFrm::keyPressEvent(QKeyEvent *event)
{
    // Enter reaches the dialog from every control except the buttons, which it presses.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // Enter moves forward and Shift+Enter moves back through the controls in creation order.
        // Enter with Ctrl or Alt is passed on unchanged.
        focusNextPrevChild(!(event->modifiers() & Qt::ShiftModifier));
        event->accept();
        return;
    }
    // All other keys, Escape included, get the standard dialog handling.
    QDialog::keyPressEvent(event);
}
