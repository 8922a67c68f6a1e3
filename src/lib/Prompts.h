#pragma once
// Every blocking interaction of the program (message boxes, questions, input boxes, file and
// directory choosers) goes through one prompts service, so tests can script the answers.

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <memory>

class QFileDialog;
class QWidget;

enum class TPromptKind { Information, Warning, Error, Question };

class TPrompts
{
public:
    virtual ~TPrompts() = default;

    // A message box; returns the button pressed.
    virtual QMessageBox::StandardButton Message(TPromptKind kind, const QString &title,
                                                const QString &text,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton)
        = 0;
    // A one-line input box; returns false when cancelled.
    virtual bool InputText(const QString &title, const QString &label, QString &value,
                           bool password = false)
        = 0;
    // File choosers return an empty text when cancelled.
    virtual QString OpenFileName(const QString &title, const QString &dir, const QString &filter) = 0;
    virtual QString SaveFileName(const QString &title, const QString &dir, const QString &filter) = 0;
    virtual QString DirectoryName(const QString &title, const QString &dir) = 0;

    // The window that modal boxes are parented to (may be null).
    static QWidget *ActiveParent();
};

// The service in use; the widget-based one unless a test installed another.
TPrompts &Prompts();
// Makes the file chooser write sizes and modified times in the program's locale rather than the
// desktop session's.
void UseProgramLocale(QFileDialog &dialog);

// Installs a service (null restores the widget-based one); returns the previous one.
std::unique_ptr<TPrompts> SetPrompts(std::unique_ptr<TPrompts> prompts);

// The application's service: Qt message boxes and file dialogs.
class TWidgetPrompts : public TPrompts
{
public:
    QMessageBox::StandardButton Message(TPromptKind kind, const QString &title, const QString &text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) override;
    bool InputText(const QString &title, const QString &label, QString &value,
                   bool password) override;
    QString OpenFileName(const QString &title, const QString &dir, const QString &filter) override;
    QString SaveFileName(const QString &title, const QString &dir, const QString &filter) override;
    QString DirectoryName(const QString &title, const QString &dir) override;
};

// A scripted service for tests: records every prompt and answers from queues. An unscripted
// message is answered with its default button (or Ok), an unscripted input or file chooser as
// cancelled.
class TScriptedPrompts : public TPrompts
{
public:
    struct Shown
    {
        TPromptKind kind;
        QString title;
        QString text;
    };

    QList<Shown> shown;
    QList<QMessageBox::StandardButton> answers;
    QStringList inputs;   // answers for InputText; a null QString means cancel
    QStringList fileNames; // answers for the file and directory choosers

    void answer(QMessageBox::StandardButton b) { answers.append(b); }
    QStringList texts() const;
    QString lastText() const { return shown.isEmpty() ? QString() : shown.last().text; }

    QMessageBox::StandardButton Message(TPromptKind kind, const QString &title, const QString &text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) override;
    bool InputText(const QString &title, const QString &label, QString &value,
                   bool password) override;
    QString OpenFileName(const QString &title, const QString &dir, const QString &filter) override;
    QString SaveFileName(const QString &title, const QString &dir, const QString &filter) override;
    QString DirectoryName(const QString &title, const QString &dir) override;
};

// Installs a scripted service for the lifetime of the guard (tests).
class TScriptedPromptsGuard
{
public:
    TScriptedPromptsGuard();
    ~TScriptedPromptsGuard();
    TScriptedPrompts *operator->() { return m_prompts; }
    TScriptedPrompts &operator*() { return *m_prompts; }

private:
    TScriptedPrompts *m_prompts;
    std::unique_ptr<TPrompts> m_previous;
};
