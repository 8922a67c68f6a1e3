#include "HelpFrm.h"

#include "Paths.h"
#include "dzLib.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
QPointer<THelpFrm> s_window;
QString s_lastTopic;

const QString IndexTopic = QStringLiteral("index");
const QString FaqTopic = QStringLiteral("faq");

QToolButton *toolButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    return b;
}
} // namespace

THelpFrm::THelpFrm(QWidget *parent)
    : TaFrm(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpFrm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("帮助"));
    SetPosition(poScreenCenter);

    BackBtn1 = toolButton(QStringLiteral("BackBtn1"), QStringLiteral("后退"), this);
    ForwardBtn1 = toolButton(QStringLiteral("ForwardBtn1"), QStringLiteral("前进"), this);
    IndexBtn1 = toolButton(QStringLiteral("IndexBtn1"), QStringLiteral("目录"), this);
    FaqBtn1 = toolButton(QStringLiteral("FaqBtn1"), QStringLiteral("常见问题"), this);
    NoteLabel1 = new QLabel(this);
    NoteLabel1->setObjectName(QStringLiteral("NoteLabel1"));
    NoteLabel1->hide();

    Browser1 = new QTextBrowser(this);
    Browser1->setObjectName(QStringLiteral("Browser1"));
    // Topics link to each other; anything else (a web page, a mail address, a document) goes to
    // the desktop, which may have no program for it: that is said, not swallowed.
    Browser1->setOpenLinks(false);
    Browser1->setSearchPaths({HelpDir()});
    QFont reading = Browser1->font();
    reading.setPixelSize(14);
    Browser1->setFont(reading);

    auto *bar = new QHBoxLayout;
    bar->addWidget(BackBtn1);
    bar->addWidget(ForwardBtn1);
    bar->addWidget(IndexBtn1);
    bar->addWidget(FaqBtn1);
    bar->addSpacing(12);
    bar->addWidget(NoteLabel1);
    bar->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(Browser1, 1);

    BackBtn1->setEnabled(false);
    ForwardBtn1->setEnabled(false);
    connect(Browser1, &QTextBrowser::backwardAvailable, BackBtn1, &QWidget::setEnabled);
    connect(Browser1, &QTextBrowser::forwardAvailable, ForwardBtn1, &QWidget::setEnabled);
    connect(BackBtn1, &QToolButton::clicked, Browser1, &QTextBrowser::backward);
    connect(ForwardBtn1, &QToolButton::clicked, Browser1, &QTextBrowser::forward);
    connect(IndexBtn1, &QToolButton::clicked, this, [this] { OpenTopic(IndexTopic); });
    connect(FaqBtn1, &QToolButton::clicked, this, [this] { OpenTopic(FaqTopic); });
    connect(Browser1, &QTextBrowser::anchorClicked, this, [this](const QUrl &link) {
        const QUrl url = Browser1->source().resolved(link);
        if (url.isLocalFile() &&
            url.toLocalFile().startsWith(QDir(HelpDir()).absolutePath() + u'/') &&
            QFileInfo(url.toLocalFile()).suffix().startsWith(QLatin1String("htm")))
            Browser1->setSource(url);
        else
            OpenUrl(url);
    });
    connect(Browser1, &QTextBrowser::sourceChanged, this,
            [this](const QUrl &url) { m_topic = QFileInfo(url.path()).completeBaseName(); });

    resize(780, 580);
}

THelpFrm::~THelpFrm() = default;

THelpFrm *THelpFrm::Instance()
{
    return s_window;
}

QString THelpFrm::LastTopic()
{
    return s_lastTopic;
}

QString THelpFrm::HelpDir()
{
    return Paths::Resource(QStringLiteral("help"));
}

QString THelpFrm::TopicFile(const QString &topic)
{
    // Topics are plain names; anything that could climb out of the help folder is no topic.
    if (topic.isEmpty() || topic.contains(QLatin1Char('/')) || topic.contains(QLatin1Char('\\')) ||
        topic.startsWith(QLatin1Char('.')))
        return {};
    const QDir dir(HelpDir());
    for (const QString &ext : {QStringLiteral(".html"), QStringLiteral(".htm")}) {
        const QString path = dir.filePath(topic + ext);
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

void THelpFrm::OpenTopic(const QString &topic)
{
    QString file = TopicFile(topic);
    if (file.isEmpty()) {
        NoteLabel1->setText(QStringLiteral("没有找到帮助主题“%1”,请从目录中查找。").arg(topic));
        NoteLabel1->show();
        file = TopicFile(IndexTopic);
    } else {
        NoteLabel1->hide();
    }
    if (file.isEmpty()) {
        m_topic.clear();
        Browser1->setHtml(QStringLiteral("<p>帮助文件没有安装。</p>"));
        return;
    }
    Browser1->setSource(QUrl::fromLocalFile(file));
    m_topic = QFileInfo(file).completeBaseName();
}

THelpFrm *THelpFrm::ShowTopic(const QString &topic)
{
    s_lastTopic = topic;
    // A modal dialog blocks every window but its own children: asked from one, the help window
    // becomes the dialog's child so it can be read, scrolled and closed at once. It goes with
    // the dialog; the next call outside it opens a new one under the main window.
    QWidget *owner = QApplication::activeModalWidget();
    if (!owner)
        owner = MainWindow();
    if (!s_window)
        s_window = new THelpFrm(owner);
    else if (s_window->parentWidget() != owner)
        s_window->setParent(owner, s_window->windowFlags());
    s_window->OpenTopic(topic.isEmpty() ? IndexTopic : topic);
    if (s_window->isMinimized())
        s_window->showNormal();
    s_window->show();
    s_window->raise();
    s_window->activateWindow();
    return s_window;
}
