/*
 * Implements the shared attachment commands as free functions over a list or set. Each checks that
 * there is something to act on, then opens a file dialog, an editor or a confirmation, and saves
 * or deletes through the list. Each answers false at the first step that declines. The editors
 * receive a callback that saves the edited record into the list.
 */
#include "AttachmentCommands.h"

#include "AccessoryEditorFrm.h"
#include "Attachments.h"
#include "EquipartEditorFrm.h"
#include "Equiparts.h"
#include "EventEditorFrm.h"
#include "Facade.h"
#include "Globals.h"
#include "Prompts.h"
#include "dzLib.h"

#include <QUrl>

namespace AttachmentCommands {

bool DeleteCurrent(TAttachmentList &list)
{
    // With no current row Delete is never called and the answer is false.
    return list.HasCurrent() && list.Delete(list.Current());
}

bool AddDocument(TAssetDocList &list, QWidget *parent)
{
    Q_UNUSED(parent);
    TAssetDocList::CheckAdd();
    const QString path = Prompts().OpenFileName(QStringLiteral("添加文档"), QString(),
                                                QStringLiteral("所有文件 (*)"));
    // An empty path means the dialog was cancelled, and nothing is added.
    return !path.isEmpty() && list.Add(path);
}

bool OpenDocument(TAssetDocList &list, TDocumentCopies &copies)
{
    if (!list.HasCurrent())
        return false;
    const TRecord document = list.Current();
    // The copy is named from the document's Subject and holds the content read by its id; it is
    // then opened as a local file URL.
    const QString path = copies.Write(document.AsString(QStringLiteral("Subject")),
                                      TAssetDocList::Content(document.Id()));
    return OpenUrl(QUrl::fromLocalFile(path));
}

bool AddAccessory(TAssetAcsList &list, QWidget *parent)
{
    TAssetAcsList::CheckAdd();
    return TAccessoryEditorFrm::Edit(
        list.Blank(), [&](TRecord &r) { return list.Save(r); }, parent);
}

bool ChangeAccessory(TAssetAcsList &list, QWidget *parent)
{
    return list.HasCurrent() &&
           TAccessoryEditorFrm::Edit(
               list.Current(), [&](TRecord &r) { return list.Save(r); }, parent);
}

bool AddEvent(TAssetEventList &list, QWidget *parent)
{
    TRecord event = list.Blank();
    // A new event is stamped with the current date and time before the editor shows it.
    event.SetValue(QStringLiteral("EvnDate"), QDateTime::currentDateTime());
    return TEventEditorFrm::Edit(
        event, [&](TRecord &r) { return list.Save(r); }, parent);
}

bool ChangeEvent(TAssetEventList &list, QWidget *parent)
{
    return list.HasCurrent() &&
           TEventEditorFrm::Edit(
               list.Current(), [&](TRecord &r) { return list.Save(r); }, parent);
}

bool AddEquipart(TEquipartSet &set, int assetId, QWidget *parent)
{
    TMain *main = TMain::Instance();
    // The part picker is a hook on the main window that may be unset; in that case the user is
    // told, and nothing is added.
    if (!main || !main->PickPart) {
        ShowInfo(QStringLiteral("备件资料尚未安装, 无法选择备件."));
        return false;
    }
    const int partId = main->PickPart(parent);
    // An id of 0 or below means no part was chosen.
    if (partId <= 0)
        return false;
    return TEquipartEditorFrm::Edit(
        TEquipartSet::Blank(assetId, partId), [&](TRecord &r) { return set.Save(r); }, parent);
}

bool ChangeEquipart(TEquipartSet &set, QWidget *parent)
{
    return set.HasCurrent() && TEquipartEditorFrm::Edit(
                                   set.Current(), [&](TRecord &r) { return set.Save(r); }, parent);
}

bool DeleteEquipart(TEquipartSet &set)
{
    if (!set.HasCurrent())
        return false;
    // Only Ok goes on; Cancel or closing the box keeps the row.
    if (Prompts().Message(TPromptKind::Warning, Globals::AppTitle(), Equiparts::DeleteQuestion(),
                          QMessageBox::Ok | QMessageBox::Cancel,
                          QMessageBox::Ok) != QMessageBox::Ok)
        return false;
    return set.Delete(set.Current());
}

} // namespace AttachmentCommands
