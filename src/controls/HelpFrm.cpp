/*
 * Implements the program's single help window: a QTextBrowser over the HTML pages of the help
 * folder, with back, forward, contents and FAQ buttons and a note label for missing topics.
 * ShowTopic stores the asking window's generated lists per topic in s_windowContents; Present then
 * creates or reparents the one instance, and OpenTopic loads the page. Whenever a page loads,
 * THelpBrowser's loadResource appends the stored lists, or for the contents page a freshly sorted
 * topic list, before </body>. Links inside the help folder stay in the browser; any other link
 * goes to OpenUrl.
 */
#include "HelpFrm.h"

#include "HelpContents.h"
#include "Paths.h"
#include "dzLib.h"

#include <QApplication>
#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// A QPointer resets to null when the window is deleted (on close, or together with a dialog
// parent), which Present and Instance rely on.
QPointer<THelpFrm> s_window;
QString s_lastTopic;
// Per topic, the lists of the window that last asked for it.
QHash<QString, QString> s_windowContents;

const QString IndexTopic = QStringLiteral("index");
const QString FaqTopic = QStringLiteral("faq");

// Scans only the first 4096 bytes; the lazy match may span lines and takes the first <title>.
// Returns empty when the file cannot be opened or has no title.
QString pageTitle(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression title(QStringLiteral("<title>(.*?)</title>"),
                                          QRegularExpression::DotMatchesEverythingOption);
    // Whitespace around the title is trimmed, so a title of spaces only falls back to the topic
    // name in topicList.
    return title.match(QString::fromUtf8(f.read(4096))).captured(1).trimmed();
}

// The contents page's list of every window's topic, by title.
QString topicList()
{
    // Pairs of (title, file name); the contents, FAQ and "Help" pages are not listed.
    const QDir dir(THelpFrm::HelpDir());
    QList<std::pair<QString, QString>> topics;
    for (const QFileInfo &file : dir.entryInfoList({QStringLiteral("*.html")}, QDir::Files)) {
        const QString topic = file.completeBaseName();
        if (topic == IndexTopic || topic == FaqTopic || topic == QLatin1String("Help"))
            continue;
        const QString title = pageTitle(file.filePath());
        topics.append({title.isEmpty() ? topic : title, file.fileName()});
    }
    // Sorted with Chinese locale collation so the titles follow the reader's order instead of raw
    // code points.
    QCollator chinese(QLocale(QLocale::Chinese, QLocale::China));
    std::sort(topics.begin(), topics.end(),
              [&](const auto &a, const auto &b) { return chinese.compare(a.first, b.first) < 0; });
    QString html = QStringLiteral("<h2>各窗口的帮助</h2><ul class=\"topics\">");
    // Links are bare file names, resolved against the page's own location when clicked.
    for (const auto &[title, file] : topics)
        html += QStringLiteral("<li><a href=\"%1\">%2</a></li>").arg(file, title.toHtmlEscaped());
    return html + QStringLiteral("</ul>");
}

// Reads the topic pages with what is generated for them: the window's lists under its
// introduction, the topic list in the contents.
class THelpBrowser : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;

    // Runs for every resource the document loads, including on setSource and reload, so the
    // appended lists are rebuilt on each load.
    QVariant loadResource(int type, const QUrl &name) override
    {
        QVariant v = QTextBrowser::loadResource(type, name);
        if (type != QTextDocument::HtmlResource || !name.isLocalFile())
            return v;
        const QFileInfo file(name.toLocalFile());
        // A suffix starting with "htm" accepts both .html and .htm pages.
        if (!file.suffix().startsWith(QLatin1String("htm")))
            return v;
        const QString topic = file.completeBaseName();
        // Other topics get whatever the last window to ask for them stored, so a page reached
        // through a link shows that window's lists, or none.
        const QString extra = topic == IndexTopic ? topicList() : s_windowContents.value(topic);
        if (extra.isEmpty())
            return v;
        // The base class may return text or raw bytes; bytes are decoded as UTF-8.
        QString html =
            v.typeId() == QMetaType::QString ? v.toString() : QString::fromUtf8(v.toByteArray());
        const qsizetype end = html.lastIndexOf(QLatin1String("</body>"), -1, Qt::CaseInsensitive);
        // The extra HTML goes before the last </body>, or at the end when the page has none.
        html.insert(end < 0 ? html.size() : end, extra);
        return html;
    }
};

// Text-only, auto-raised buttons for the bar above the browser.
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

// Private: instances come only from Present, which keeps the single shared window.
THelpFrm::THelpFrm(QWidget *parent)
    : TaFrm(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpFrm"));
    // Deleted on close, which also clears s_window.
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

    Browser1 = new THelpBrowser(this);
    Browser1->setObjectName(QStringLiteral("Browser1"));
    // Topics link to each other; anything else (a web page, a mail address, a document) goes to
    // the desktop, which may have no program for it: that is said, not swallowed.
    Browser1->setOpenLinks(false);
    // Lets relative names such as those in topicList resolve inside the help folder.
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
    // Links are resolved against the current page. Only .htm/.html files under the help folder
    // stay in the browser; the trailing '/' keeps a sibling folder whose name starts the same way
    // from matching.
    connect(Browser1, &QTextBrowser::anchorClicked, this, [this](const QUrl &link) {
        const QUrl url = Browser1->source().resolved(link);
        if (url.isLocalFile() &&
            url.toLocalFile().startsWith(QDir(HelpDir()).absolutePath() + u'/') &&
            QFileInfo(url.toLocalFile()).suffix().startsWith(QLatin1String("htm")))
            Browser1->setSource(url);
        else
            OpenUrl(url);
    });
    // Keeps m_topic in step with back, forward and link navigation, not only with OpenTopic.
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

// Rejects separators and a leading dot, so names like "../x" or ".hidden" give no file. .html is
// tried before .htm.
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

QString THelpFrm::ResolveTopic(const QStringList &topics)
{
    for (const QString &topic : topics)
        if (!TopicFile(topic).isEmpty())
            return topic;
    return {};
}

// A missing topic shows a note and opens the contents; if the contents page is missing too, an
// inline message is shown and m_topic is cleared.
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
    // Reloading the same URL makes loadResource run again, so lists just stored for another window
    // replace the old ones.
    const QUrl url = QUrl::fromLocalFile(file);
    // The same page asked again may list another window now.
    if (Browser1->source() == url)
        Browser1->reload();
    else
        Browser1->setSource(url);
    m_topic = QFileInfo(file).completeBaseName();
}

THelpFrm *THelpFrm::ShowTopic(const QString &topic, const QWidget *window)
{
    // Records the topic as asked, even when empty, before any fallback or resolution.
    s_lastTopic = topic;
    QString shown = topic.isEmpty() ? IndexTopic : topic;
    // Only when asked with the window's own HelpTopic is it replaced by the first of HelpTopics
    // that has a page. For a TaFrm, the lists are stored under the topic actually shown, so they
    // appear on the page that opens.
    if (const auto *frm = qobject_cast<const TaFrm *>(window)) {
        // A window without a page of its own is told about on the page of its kind.
        if (topic == frm->HelpTopic())
            if (const QString resolved = ResolveTopic(frm->HelpTopics()); !resolved.isEmpty())
                shown = resolved;
        s_windowContents.insert(shown, HelpContents::Html(HelpContents::Read(window)));
    }
    THelpFrm *help = Present();
    help->OpenTopic(shown);
    return help;
}

THelpFrm *THelpFrm::Present()
{
    // A modal dialog blocks every window but its own children: asked from one, the help window
    // becomes the dialog's child so it can be read, scrolled and closed at once. It goes with
    // the dialog; the next call outside it opens a new one under the main window.
    QWidget *owner = QApplication::activeModalWidget();
    // Falls back to the main window when no modal dialog is active.
    if (!owner)
        owner = MainWindow();
    // Reparenting passes the current flags so the help stays a separate window; a reparented
    // widget is hidden, which the show() below undoes.
    if (!s_window)
        s_window = new THelpFrm(owner);
    else if (s_window->parentWidget() != owner)
        s_window->setParent(owner, s_window->windowFlags());
    // A minimized window is restored first, so show and raise bring it into view.
    if (s_window->isMinimized())
        s_window->showNormal();
    s_window->show();
    s_window->raise();
    s_window->activateWindow();
    return s_window;
}

// The file is shown as plain text, not HTML, and the earlier note is hidden first. If opening
// fails, the previous page stays with the note; otherwise m_topic becomes the file's base name,
// e.g. "README" for "/x/README.md".
THelpFrm *THelpFrm::ShowFile(const QString &path)
{
    THelpFrm *help = Present();
    QFile file(path);
    help->NoteLabel1->hide();
    if (!file.open(QIODevice::ReadOnly)) {
        help->NoteLabel1->setText(QStringLiteral("没有找到文件 %1").arg(path));
        help->NoteLabel1->show();
        return help;
    }
    help->Browser1->setPlainText(QString::fromUtf8(file.readAll()));
    help->m_topic = QFileInfo(path).completeBaseName();
    return help;
}
