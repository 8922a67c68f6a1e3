/*
 * Shows one picture and lets the user replace, export, clear or zoom it through actions on a
 * toolbar above a scroll area. The original bytes and extension are kept apart from the decoded
 * pixmap. Data and Ext therefore return exactly what was loaded, and saving writes those bytes
 * rather than a re-encoding. Zooming only stretches the label, while showPicture resets it to the
 * pixmap's natural size. Stretched and ShownSize report how the picture was last shown.
 */
#include "ImageDlgFrm.h"

#include "Attachments.h"
#include "Errors.h"
#include "Prompts.h"
#include "dzLib.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// The same kind appears twice so that both extensions are offered in the dialogs.
const QString JpegFilter = QStringLiteral("JPEG Image File (*.jpg);;JPEG Image File (*.jpeg)");
}

TImageDlgFrm::TImageDlgFrm(QWidget *parent)
    : TaFrm(parent)
    , ToolBar1(new QToolBar(this))
    , ScrollBox1(new QScrollArea(this))
    , Image1(new QLabel)
{
    setObjectName(QStringLiteral("ImageDlgFrm"));
    setWindowTitle(QStringLiteral("图像"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each command is a text-only toolbar action connected to a member of this dialog.
    auto command = [this](const char *name, const QString &text, auto slot) {
        QAction *a = ToolBar1->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    btnLoad1 = command("btnLoad1", QStringLiteral("载入"), [this] { LoadClick(); });
    btnSave1 = command("btnSave1", QStringLiteral("输出"), [this] { SaveClick(); });
    btnClear1 = command("btnClear1", QStringLiteral("清除"), [this] { ClearClick(); });
    ToolBar1->addSeparator();
    btnCancel1 = command("btnCancel1", QStringLiteral("取消"), [this] { reject(); });
    btnOk1 = command("btnOk1", QStringLiteral("确定"), [this] { accept(); });
    ToolBar1->addSeparator();
    btnZoomIn1 = command("btnZoomIn1", QStringLiteral("放大"), [this] { ZoomIn(); });
    btnZoomOut1 = command("btnZoomOut1", QStringLiteral("缩小"), [this] { ZoomOut(); });

    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ScrollBox1->setWidget(Image1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar1);
    layout->addWidget(ScrollBox1, 1);
    resize(400, 300);
}

TImageDlgFrm::~TImageDlgFrm() = default;

void TImageDlgFrm::SetPicture(const QByteArray &data, const QString &ext)
{
    m_data = data;
    // Kept in lower case, which is how Ext returns it.
    m_ext = ext.toLower();
    m_stretched = false;
    m_picture = QPixmap();
    if (!data.isEmpty()) {
        try {
            m_picture = QPixmap::fromImage(TEqiImageSet::Picture(m_ext, data));
        } catch (const EUserError &) {
            // An unknown kind is kept as it is: shown empty, stored back unchanged.
        }
    }
    showPicture();
    // The dialog grows to show the picture.
    if (!m_picture.isNull()) {
        QSize size = this->size();
        // The window only grows. For example, a 600×400 picture in the initial 400×300 window
        // gives a width of 630 and a height of 500.
        if (size.width() < m_picture.width())
            size.setWidth(m_picture.width() + 30);
        if (size.height() < m_picture.height() + 50)
            size.setHeight(m_picture.height() + 100);
        resize(size);
    }
}

QSize TImageDlgFrm::ShownSize() const
{
    return Image1->size();
}

void TImageDlgFrm::showPicture()
{
    Image1->setScaledContents(m_stretched);
    Image1->setPixmap(m_picture);
    // With no picture the label is 0×0, so the scroll area has nothing to scroll.
    Image1->resize(m_picture.isNull() ? QSize(0, 0) : m_picture.size());
}

void TImageDlgFrm::zoom(int pixels)
{
    if (m_picture.isNull())
        return;
    // Stays stretched until the next SetPicture or ClearClick resets it.
    m_stretched = true;
    Image1->setScaledContents(true);
    // Both sides change by the same number of pixels, counted from the size currently shown, and
    // never drop below 1×1. For example, 400×300 zoomed out gives 390×290.
    Image1->resize((Image1->size() + QSize(pixels, pixels)).expandedTo(QSize(1, 1)));
}

void TImageDlgFrm::LoadClick()
{
    const QString path = Prompts().OpenFileName(QStringLiteral("载入"), QString(), JpegFilter);
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowInfo(QStringLiteral("无法读取文件“%1”").arg(path));
        return;
    }
    // The extension is taken from the file name with a dot prepended, for example ".jpeg".
    SetPicture(file.readAll(), QLatin1Char('.') + QFileInfo(path).suffix().toLower());
}

void TImageDlgFrm::SaveClick()
{
    // There is nothing to write without bytes; bytes that could not be decoded are still written.
    if (m_data.isEmpty())
        return;
    const QString path = Prompts().SaveFileName(QStringLiteral("输出"), QString(), JpegFilter);
    if (path.isEmpty())
        return;
    QFile file(path);
    // A short write is reported in the same way as a failed open.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(m_data) != m_data.size())
        ShowInfo(QStringLiteral("无法写入文件“%1”").arg(path));
}

void TImageDlgFrm::ClearClick()
{
    // Ext is left as it was, since only empty bytes mark that there is no picture.
    m_data.clear();
    m_picture = QPixmap();
    m_stretched = false;
    showPicture();
}
