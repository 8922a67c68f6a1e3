/*
 * Builds a frameless splash window from a picture label stacked over a one-line status label. The
 * picture is splash.jpg from the resource folder when it loads; otherwise it is painted in code.
 * The window's size is fixed to its layout's size hint at construction, and each showEvent centres
 * it on the primary screen. ShowHint changes or extends the status line and repaints it at once,
 * because no event loop is running to do it.
 */
#include "Splash.h"

#include "Globals.h"
#include "Paths.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>
#include <numbers>

namespace {
// The built-in picture's size; gear centres and text rectangles in BuiltInPicture are placed
// against these, e.g. the large gear sits at x = 520 - 70 = 450.
constexpr int PictureWidth = 520;
constexpr int PictureHeight = 260;
// The form colour: the dark tone of the picture, so the silver status text stays readable.
const QColor FormColour(0x1d, 0x2b, 0x3a);
const QColor Silver(0xc0, 0xc0, 0xc0);
} // namespace

TSplashFrm::TSplashFrm(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("SplashFrm"));
    // Closing only hides the window, and the owner stays responsible for deleting it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, FormColour);
    setPalette(pal);
    setAutoFillBackground(true);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    QPixmap picture;
    const QString file = Paths::Resource(QStringLiteral("splash.jpg"));
    if (QFileInfo::exists(file))
        picture.load(file);
    // A missing file and a file that fails to load both leave the pixmap null, so either one falls
    // back to the painted picture.
    if (picture.isNull())
        picture = BuiltInPicture();
    Image1->setPixmap(picture);
    // The label is fixed to the picture's own size, and the window's fixed size is then derived
    // from it.
    Image1->setFixedSize(picture.size());

    Label1 = new QLabel(QStringLiteral("正在创建数据连接..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // A translucent background lets the form colour show behind the silver text.
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    QPalette labelPal = Label1->palette();
    labelPal.setColor(QPalette::WindowText, Silver);
    Label1->setPalette(labelPal);
    Label1->setContentsMargins(12, 6, 12, 8);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Image1);
    layout->addWidget(Label1);
    // Picture height plus the status line with its 6 and 8 pixel margins; the window cannot be
    // resized after this.
    setFixedSize(layout->sizeHint());
}

void TSplashFrm::ShowHint(const QString &text)
{
    // An empty text adds one dot per call, so a hint ending in three dots gains a fourth as a
    // progress tick.
    if (text.isEmpty())
        Label1->setText(Label1->text() + QLatin1Char('.'));
    else
        Label1->setText(text);
    // Nothing else would paint it: the event loop has not started yet.
    Label1->repaint();
}

QString TSplashFrm::HintText() const
{
    return Label1->text();
}

void TSplashFrm::showEvent(QShowEvent *event)
{
    // Centring happens before the base handling, so the window appears centred on its first paint.
    centreOnScreen();
    QWidget::showEvent(event);
}

void TSplashFrm::centreOnScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // With no primary screen, the window keeps its current position.
    if (!screen)
        return;
    QRect frame = geometry();
    // Centres on the available geometry, which excludes task bars, rather than on the full screen.
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

QPixmap TSplashFrm::BuiltInPicture()
{
    QPixmap pixmap(PictureWidth, PictureHeight);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // A diagonal gradient that ends in the form colour, so the lower right corner blends into the
    // status line beneath.
    QLinearGradient sky(0, 0, PictureWidth, PictureHeight);
    sky.setColorAt(0.0, QColor(0x0f, 0x4c, 0x75));
    sky.setColorAt(0.55, QColor(0x1b, 0x6f, 0x8f));
    sky.setColorAt(1.0, FormColour);
    p.fillRect(pixmap.rect(), sky);

    // Two faint gear outlines on the right: the plant's machinery, kept in the background.
    auto gear = [&p](QPointF centre, qreal radius, int teeth, qreal alpha) {
        QPainterPath path;
        for (int i = 0; i < teeth * 2; ++i) {
            // The loop places 2×teeth points evenly round the circle; with 12 teeth they are 15°
            // apart. Even points sit on the full radius and odd points at 82%, which traces the
            // teeth.
            const qreal angle = std::numbers::pi * i / teeth;
            const qreal r = (i % 2 == 0) ? radius : radius * 0.82;
            const QPointF pt(centre.x() + r * std::cos(angle), centre.y() + r * std::sin(angle));
            if (i == 0)
                path.moveTo(pt);
            else
                path.lineTo(pt);
        }
        path.closeSubpath();
        // A hub circle at 35% of the radius, added as a separate subpath; with no brush, only the
        // outlines are drawn.
        path.addEllipse(centre, radius * 0.35, radius * 0.35);
        QColor c(Qt::white);
        c.setAlphaF(alpha);
        p.setPen(QPen(c, 3));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    };
    // The large gear spans x 394 to 506, inside the 520-pixel width.
    gear(QPointF(PictureWidth - 70, 72), 56, 12, 0.16);
    gear(QPointF(PictureWidth - 140, 152), 34, 9, 0.12);

    QFont title = p.font();
    title.setPixelSize(34);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    // The title box runs from x 32 to 488 (520 − 64 wide) and is vertically centred between y 70
    // and 120.
    p.drawText(QRect(32, 70, PictureWidth - 64, 50), Qt::AlignLeft | Qt::AlignVCenter,
               Globals::AppTitle());

    p.setPen(QPen(QColor(255, 255, 255, 150), 2));
    p.drawLine(34, 128, 250, 128);

    QFont sub = p.font();
    sub.setPixelSize(16);
    sub.setBold(false);
    p.setFont(sub);
    p.setPen(QColor(0xdd, 0xe8, 0xf0));
    p.drawText(QRect(34, 138, PictureWidth - 64, 26), Qt::AlignLeft | Qt::AlignVCenter,
               Globals::EditionText());
    p.drawText(QRect(34, 166, PictureWidth - 64, 26), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("设备台账 · 备件库存 · 维修保养 · 点检润滑"));
    // The painter must end before the pixmap is returned, because it is still drawing on it.
    p.end();
    return pixmap;
}
