#pragma once
// The report designer: the template's bands on a canvas with rulers and a snap grid, the field
// tree of the caller's data sets, variables and functions, the property panel, and the commands
// (insert, arrange, copy and paste, undo and redo, zoom, page setup, preview with the caller's
// data). Open and save as read and write template files; save hands the template to the caller,
// which stores it. The window edits a copy: the caller's template changes only through save.

#include "ReportDesign.h"

#include <QDialog>
#include <functional>

class QAction;
class QComboBox;
class QMenuBar;
class QToolBar;
class TReportDesignCanvas;
class TReportEngine;
class TReportFieldTree;
class TReportPropertyPanel;

class TReportDesignerFrm : public QDialog
{
    Q_OBJECT
public:
    // Designs the engine's template with the engine's data sets and variables.
    TReportDesignerFrm(TReportEngine &engine, QWidget *parent = nullptr);
    ~TReportDesignerFrm() override;

    static constexpr const char16_t *FileFilter = u"报表模板文件(*.json);;所有文件(*.*)";

    // Stores the template where it came from; without it there is no "保存".
    void SetSaveHook(std::function<void(const TReportTemplate &)> save);

    TReportDesign &Design() { return m_design; }
    TReportDesignCanvas *Canvas() const { return m_canvas; }
    TReportFieldTree *FieldTree() const { return m_fieldTree; }
    TReportPropertyPanel *PropertyPanel() const { return m_properties; }

    // The commands; file choosers and questions go through the prompts service.
    bool Save();
    void OpenFile();
    void SaveAs();
    void Preview();
    // Inserts an element of that kind into the current band.
    void InsertElement(TElementKind kind, const QString &symbology = QString());
    void Copy();
    void Cut();
    void Paste();

    QMenuBar *MenuBar1;
    QToolBar *ToolBar1;
    QAction *actOpen;
    QAction *actSave;
    QAction *actSaveAs;
    QAction *actPreview;
    QAction *actUndo;
    QAction *actRedo;
    QComboBox *cbZoom;

    // Closing asks whether to save a changed design; Cancel keeps the window open.
    void reject() override;

private:
    void buildCommands();
    void updateTitle();

    TReportEngine &m_engine;
    TReportDesign m_design;
    std::function<void(const TReportTemplate &)> m_save;
    QByteArray m_clipboard;
    TReportDesignCanvas *m_canvas;
    TReportFieldTree *m_fieldTree;
    TReportPropertyPanel *m_properties;
};
