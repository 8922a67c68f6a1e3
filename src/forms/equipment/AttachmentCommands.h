#pragma once
// The commands on an equipment's documents, accessories, events and fitted parts, shared by the
// windows of one equipment and the sections of the equipment dossier. Adding and deleting check
// the equipment's rights and confirm the same way wherever they are given; "change" acts only on
// a current row. Each returns true when it changed the list.

class QWidget;
class TAssetAcsList;
class TAssetDocList;
class TAssetEventList;
class TAttachmentList;
class TDocumentCopies;
class TEquipartSet;

namespace AttachmentCommands {
// The current row deleted after the list's right and confirmation; nothing without a row.
bool DeleteCurrent(TAttachmentList &list);

// Right 118, a file dialog, the file stored as a document.
bool AddDocument(TAssetDocList &list, QWidget *parent);
// The current document written to the private copies and opened with the desktop's program.
bool OpenDocument(TAssetDocList &list, TDocumentCopies &copies);

// The accessory editor on a blank accessory (right 118 first) or the current one (119 on save);
// an empty number is stored as 0.
bool AddAccessory(TAssetAcsList &list, QWidget *parent);
bool ChangeAccessory(TAssetAcsList &list, QWidget *parent);

// The event editor (right 127) on a new event of today or the current one.
bool AddEvent(TAssetEventList &list, QWidget *parent);
bool ChangeEvent(TAssetEventList &list, QWidget *parent);

// The part picker "请选择备件", then the fitted-part editor on a new fitted part of the equipment.
bool AddEquipart(TEquipartSet &set, int assetId, QWidget *parent);
bool ChangeEquipart(TEquipartSet &set, QWidget *parent);
// Asks "确定要删除备件记录吗?" and deletes the current fitted part.
bool DeleteEquipart(TEquipartSet &set);
} // namespace AttachmentCommands
