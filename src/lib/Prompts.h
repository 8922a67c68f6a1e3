#pragma once
// Every blocking interaction of the program (message boxes, questions, input boxes, file and
// directory choosers) goes through one prompts service, so tests can script the answers.

#include <QDialog>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>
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
    // Runs a modal window (a dialog, an editor, a chooser, a preview) and returns its result
    // (QDialog::Accepted or Rejected). Every modal window of the program is run through here.
    virtual int Run(QDialog &dialog) = 0;

    // The window that modal boxes are parented to (may be null).
    static QWidget *ActiveParent();
};

// The service in use; the widget-based one unless a test installed another.
TPrompts &Prompts();
// A box with one OK button showing the text exactly as given (messages that carry their own
// line breaks, "\r\n请选择分类...").
void ShowText(TPromptKind kind, const QString &text);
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
    int Run(QDialog &dialog) override;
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
    // Scripts for Run, in order: each acts on the dialog as a user would and returns its result.
    // An unscripted dialog is rejected, as if the user cancelled it.
    QList<std::function<int(QDialog &)>> dialogs;
    QStringList ranDialogs; // object names (or class names) of the dialogs run, in order

    // Scripts the next dialog, which must be a D.
    template<typename D>
    void onDialog(std::function<int(D &)> script)
    {
        dialogs.append([script = std::move(script)](QDialog &dialog) {
            D *typed = qobject_cast<D *>(&dialog);
            return typed ? script(*typed) : int(QDialog::Rejected);
        });
    }
    // A script that accepts or rejects the dialog as it stands.
    void answerDialog(int result)
    {
        dialogs.append([result](QDialog &) { return result; });
    }
    // Scripts every D dialog that no one-off script answers (a dialog shown again after a refused
    // OK, a preview opened from a chooser); replaces the previous script for D.
    template<typename D>
    void onEveryDialog(std::function<int(D &)> script)
    {
        everyDialog.removeIf([](const auto &entry) { return entry.first == &D::staticMetaObject; });
        everyDialog.append({&D::staticMetaObject, [script = std::move(script)](QDialog &dialog) {
                                return script(*qobject_cast<D *>(&dialog));
                            }});
    }
    QList<std::pair<const QMetaObject *, std::function<int(QDialog &)>>> everyDialog;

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
    int Run(QDialog &dialog) override;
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
