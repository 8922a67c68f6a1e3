#pragma once
// TaFrm: the root of every window of the program. It fixes the look (button-face background, the
// small Song-style font), places a window that fixes no centring rule with its centre at the mouse
// cursor, lets a borderless window be resized from its edges, opens the window's help topic on F1,
// presses the window's OK button on Ctrl+Enter and its cancel button on Esc, and asks CloseQuery
// before the window closes.
//
// It is a QDialog so that modal windows run with exec() and modeless ones share the same code; a
// modeless window (TWinFrm) shown in the main window's workspace behaves as a plain child there.

#include <QAbstractButton>
#include <QDialog>
#include <QPointer>

class QFrame;
class QPushButton;

class QScreen;

class TaFrm : public QDialog
{
    Q_OBJECT
public:
    // Where the window appears when it is shown (the form's centring rule).
    enum TPosition {
        poDesigned,        // no rule: centred at the mouse cursor, kept on the cursor's screen
        poOwnerFormCenter, // centred on the parent window
        poMainFormCenter,  // centred on the main window
        poScreenCenter,    // centred on the screen that holds the cursor
    };

    explicit TaFrm(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~TaFrm() override;

    // Opens a help topic in the program's help window. An empty topic is the window's own topic:
    // its component name without the last three characters ("PartListFrm" -> "PartList").
    virtual void ShowHelp(const QString &topic = QString());
    // The object name, or the class name without its leading "T" when none was given.
    QString ComponentName() const;
    QString HelpTopic() const { return HelpTopicFor(ComponentName()); }
    static QString HelpTopicFor(const QString &componentName);
    // The window's own topic, then its kind's, from the class it is built on up to the bases
    // ("PartPickFrm": "PartPick", "RecordPicker"); help shows the first that has a page.
    QStringList HelpTopics() const;

    TPosition Position() const { return m_position; }
    void SetPosition(TPosition position) { m_position = position; }

    // Where a layout attached to this window goes: the window itself, or for the dialogs the area
    // above their button row.
    virtual QWidget *ClientArea() { return this; }

    // Ctrl+Enter presses the OK button; Esc presses the cancel button (when there is none, Esc
    // leaves a modal window with Cancel and does nothing in a modeless one).
    void SetOkButton(QAbstractButton *button) { m_okButton = button; }
    QAbstractButton *OkButton() const { return m_okButton; }
    void SetCancelButton(QAbstractButton *button) { m_cancelButton = button; }
    QAbstractButton *CancelButton() const { return m_cancelButton; }

    // A window without border; the edges then act as resizing zones.
    void SetBorderless(bool borderless);
    bool Borderless() const;

    // Asked before the window closes, with ModalResult() telling how; false keeps it open.
    virtual bool CloseQuery() { return true; }
    // QDialog::Accepted for OK, QDialog::Rejected for Cancel (and for a plain close).
    int ModalResult() const { return result(); }

    // True when the window lives inside the main window's workspace.
    bool IsMdiChild() const;

    // The placement arithmetic: the top-left corner of a window of that size centred at the cursor,
    // pulled back 20 pixels from the left/right edges and 50 from the bottom of the screen.
    static QPoint CursorPlacement(const QPoint &cursor, const QSize &size, const QRect &screen);
    // Which edges a borderless window resizes from at a point in client coordinates (none: the
    // point is an ordinary spot).
    static Qt::Edges ResizeZone(const QPoint &pos, const QSize &size);
    // The program's main window (the workspace's window), or null.
    static QWidget *MainWindow();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    // Puts the focus in the first input field unless the window chose one (on every show).
    void FocusFirstField();
    // Keeps the window inside the screen's work area (area): a window taller or wider than it
    // shrinks to it when its content can scroll (MakeScrollable), and its title bar stays on
    // the screen.
    void FitToScreen(const QRect &area);
    // Puts the content in a scroll area; false when the window cannot.
    virtual bool MakeScrollable();
    // A fixed-size window has no minimise and maximise buttons.
    void SetFixedFrame(bool fixed);
    // Moves the window as its position rule says (called on every show of a top-level window).
    virtual void PlaceWindow();
    // The screen under the mouse (the primary one when none is).
    static QScreen *CursorScreen();

private:
    TPosition m_position = poDesigned;
    QPointer<QAbstractButton> m_okButton;
    QPointer<QAbstractButton> m_cancelButton;
};

// The frame the dialog bases share: a client area, the sunken line above the buttons and the
// right-aligned button row, sized to what the content asks for.
struct TButtonFrame
{
    QWidget *client;
    QFrame *bevel;
    QWidget *buttonBar;
};
TButtonFrame BuildButtonFrame(QWidget *dialog, const QList<QPushButton *> &buttons);
// Moves the client area of such a frame into a scroll area and lets the dialog be resized.
bool MakeClientScrollable(QWidget *dialog, QWidget *client);
// Called when the dialog shows: a descendant that placed all the buttons in its own layout
// leaves the standard row empty, so the row and the line above it are hidden (the old row may
// still list the buttons until it is laid out again).
void HideEmptyButtonRow(QWidget *buttonBar, QFrame *bevel, const QList<QPushButton *> &buttons);
