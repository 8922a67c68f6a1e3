#pragma once
// The splash window shown while the database connection opens: a picture strip along the top and
// one status line. No event loop runs yet, so every change is painted at once.

#include <QPixmap>
#include <QWidget>

class QLabel;

class TSplashFrm : public QWidget
{
    Q_OBJECT
public:
    explicit TSplashFrm(QWidget *parent = nullptr);

    // Shows text in the status line; an empty text appends a "." as a progress tick.
    void ShowHint(const QString &text);
    QString HintText() const;

    // The picture drawn when no splash.jpg is installed.
    static QPixmap BuiltInPicture();

    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void centreOnScreen();
};
