/*
 * Implements the prompts service. A process-wide owner pointer starts as the widget-based service,
 * SetPrompts swaps it, and every Prompts() call reaches whichever service is installed. The widget
 * service opens Qt message boxes, input boxes and non-native file dialogs, parented to the active
 * modal widget or else the active window. The scripted service records each prompt in shown and
 * answers from its queues. The guard installs a scripted service for a scope and puts the previous
 * one back when destroyed.
 */
#include "Prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QLineEdit>
#include <QLocale>

namespace {
// Qt's file chooser writes sizes and modified times in the desktop session's locale; the program
// speaks Chinese whatever the session's is.
class TFileDetailsInProgramLocale : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Only display text of the size and modified-time columns is rewritten, through the default
    // QLocale. Other roles, other columns and a source that is not a QFileSystemModel pass through
    // unchanged.
    QVariant data(const QModelIndex &index, int role) const override
    {
        auto *files = qobject_cast<QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        case 1: // size; folders have none
            // Folders fall through to the source model's own display text for the size column.
            if (!files->isDir(source))
                return QLocale().formattedDataSize(files->size(source));
            break;
        case 3: // date modified
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        default: break;
        }
        return QIdentityProxyModel::data(index, role);
    }
};

QString chooseFile(const QString &title, const QString &dir, const QString &filter,
                   QFileDialog::FileMode mode, QFileDialog::AcceptMode accept)
{
    // The dialog lives on the stack; the proxy model from UseProgramLocale has it as QObject
    // parent and is deleted with it.
    QFileDialog dialog(TPrompts::ActiveParent(), title, dir, filter);
    dialog.setFileMode(mode);
    dialog.setAcceptMode(accept);
    if (mode == QFileDialog::Directory)
        dialog.setOption(QFileDialog::ShowDirsOnly);
    UseProgramLocale(dialog);
    // A cancelled dialog gives an empty text; otherwise only the first selected path is returned.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}
std::unique_ptr<TPrompts> &current()
{
    // A function-local static is built on first use, so a widget service exists before any test
    // installs another.
    static std::unique_ptr<TPrompts> prompts = std::make_unique<TWidgetPrompts>();
    return prompts;
}
} // namespace

void UseProgramLocale(QFileDialog &dialog)
{
    // Qt's proxy models apply only to its own dialog, so the native one is turned off before the
    // proxy is set.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new TFileDetailsInProgramLocale(&dialog));
}

TPrompts &Prompts()
{
    return *current();
}

void ShowText(TPromptKind kind, const QString &text)
{
    Prompts().Message(kind, QString(), text, QMessageBox::Ok, QMessageBox::Ok);
}

std::unique_ptr<TPrompts> SetPrompts(std::unique_ptr<TPrompts> prompts)
{
    // A null argument is replaced by a fresh widget service, so the current pointer never holds
    // null.
    if (!prompts)
        prompts = std::make_unique<TWidgetPrompts>();
    // After the swap the parameter holds the old service, which is returned for the caller to keep
    // or drop.
    std::swap(prompts, current());
    return prompts;
}

QWidget *TPrompts::ActiveParent()
{
    // Without a QApplication no widget can exist, so boxes are shown without a parent.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return nullptr;
    if (QWidget *w = QApplication::activeModalWidget())
        return w;
    return QApplication::activeWindow();
}

QMessageBox::StandardButton TWidgetPrompts::Message(TPromptKind kind, const QString &title,
                                                    const QString &text,
                                                    QMessageBox::StandardButtons buttons,
                                                    QMessageBox::StandardButton defaultButton)
{
    QMessageBox::Icon icon = QMessageBox::Information;
    switch (kind) {
    case TPromptKind::Information: icon = QMessageBox::Information; break;
    case TPromptKind::Warning: icon = QMessageBox::Warning; break;
    case TPromptKind::Error: icon = QMessageBox::Critical; break;
    case TPromptKind::Question: icon = QMessageBox::Question; break;
    }
    // An empty title falls back to the application's display name.
    QMessageBox box(icon, title.isEmpty() ? QApplication::applicationDisplayName() : title, text,
                    buttons, ActiveParent());
    box.setDefaultButton(defaultButton);
    // exec returns the pressed standard button as an int, which is cast back.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

bool TWidgetPrompts::InputText(const QString &title, const QString &label, QString &value,
                               bool password)
{
    bool ok = false;
    const QString text = QInputDialog::getText(ActiveParent(), title, label,
                                               password ? QLineEdit::Password : QLineEdit::Normal,
                                               value, &ok);
    // On cancel the caller's value keeps its previous text.
    if (ok)
        value = text;
    return ok;
}

QString TWidgetPrompts::OpenFileName(const QString &title, const QString &dir,
                                     const QString &filter)
{
    return chooseFile(title, dir, filter, QFileDialog::ExistingFile, QFileDialog::AcceptOpen);
}

QString TWidgetPrompts::SaveFileName(const QString &title, const QString &dir,
                                     const QString &filter)
{
    return chooseFile(title, dir, filter, QFileDialog::AnyFile, QFileDialog::AcceptSave);
}

QString TWidgetPrompts::DirectoryName(const QString &title, const QString &dir)
{
    return chooseFile(title, dir, QString(), QFileDialog::Directory, QFileDialog::AcceptOpen);
}

QStringList TScriptedPrompts::texts() const
{
    QStringList result;
    for (const Shown &s : shown)
        result << s.text;
    return result;
}

QMessageBox::StandardButton TScriptedPrompts::Message(TPromptKind kind, const QString &title,
                                                      const QString &text,
                                                      QMessageBox::StandardButtons buttons,
                                                      QMessageBox::StandardButton defaultButton)
{
    // Each message is recorded before it is answered, so texts() also lists the ones answered by
    // default.
    shown.append({kind, title, text});
    if (!answers.isEmpty())
        return answers.takeFirst();
    if (defaultButton != QMessageBox::NoButton)
        return defaultButton;
    // With no scripted answer and no default button, a box offering Ok answers Ok; otherwise it
    // answers Yes, so Yes|No with NoButton answers Yes.
    return buttons.testFlag(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::Yes;
}

bool TScriptedPrompts::InputText(const QString &title, const QString &label, QString &value,
                                 bool)
{
    // Input boxes are recorded as questions whose text is the label; the password flag is ignored.
    shown.append({TPromptKind::Question, title, label});
    if (inputs.isEmpty())
        return false;
    const QString answer = inputs.takeFirst();
    // A null QString in inputs means cancel, while an empty non-null string is accepted as an
    // empty answer.
    if (answer.isNull())
        return false;
    value = answer;
    return true;
}

QString TScriptedPrompts::OpenFileName(const QString &title, const QString &, const QString &)
{
    // File choosers are recorded with their title only; all three choosers share the fileNames
    // queue in call order.
    shown.append({TPromptKind::Question, title, QString()});
    return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
}

QString TScriptedPrompts::SaveFileName(const QString &title, const QString &, const QString &)
{
    shown.append({TPromptKind::Question, title, QString()});
    return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
}

QString TScriptedPrompts::DirectoryName(const QString &title, const QString &)
{
    shown.append({TPromptKind::Question, title, QString()});
    return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
}

int TWidgetPrompts::Run(QDialog &dialog)
{
    return dialog.exec();
}

int TScriptedPrompts::Run(QDialog &dialog)
{
    // The dialog is named by its objectName, or by its class name when it has none.
    ranDialogs.append(dialog.objectName().isEmpty() ? QString::fromLatin1(dialog.metaObject()->className())
                                                    : dialog.objectName());
    // One-off scripts take priority in queue order. After them comes the first everyDialog entry
    // whose type the dialog inherits, and only then is the dialog rejected.
    if (!dialogs.isEmpty()) {
        const auto script = dialogs.takeFirst();
        return script(dialog);
    }
    for (const auto &[type, script] : std::as_const(everyDialog))
        if (dialog.metaObject()->inherits(type))
            return script(dialog);
    return QDialog::Rejected;
}

TScriptedPromptsGuard::TScriptedPromptsGuard()
{
    auto scripted = std::make_unique<TScriptedPrompts>();
    // The raw pointer is taken before ownership moves into SetPrompts. It points at the installed
    // service for as long as the guard lives.
    m_prompts = scripted.get();
    m_previous = SetPrompts(std::move(scripted));
}

TScriptedPromptsGuard::~TScriptedPromptsGuard()
{
    // The scripted service comes back from SetPrompts as a discarded unique_ptr and is destroyed
    // here.
    SetPrompts(std::move(m_previous));
}
