#pragma once
// The preview of a prepared report: page navigation, zoom, printing through the platform's
// print dialog, exports, and the list of expressions that failed.

#include "PreparedReport.h"

#include <QDialog>
#include <QWidget>

class QAction;
class QComboBox;
class QLabel;
class QListWidget;
class QScrollArea;
class QSpinBox;
class QToolBar;

// One page drawn at a zoom factor on white paper.
class TReportPageView : public QWidget
{
    Q_OBJECT
public:
    TReportPageView(const TPreparedReport &report, QWidget *parent = nullptr);
    void SetPage(int page);
    int Page() const { return m_page; }
    void SetZoom(double zoom);
    double Zoom() const { return m_zoom; }
    QSize sizeHint() const override;
    // The page's size in screen pixels at zoom 1.
    QSizeF PageSize() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const TPreparedReport &m_report;
    int m_page = 0;
    double m_zoom = 1;
};

class TReportPreviewFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TReportPreviewFrm(TPreparedReport report, QWidget *parent = nullptr);

    const TPreparedReport &Report() const { return m_report; }
    int CurrentPage() const; // 0-based
    void SetPage(int page);
    double Zoom() const;
    void SetZoom(double zoom);
    void FitWidth();
    void FitPage();

    // Asks for a file name through the prompts service and writes the report; false when
    // cancelled or failed (the failure is shown).
    bool ExportAs(const QString &format);
    void PrintReport();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void zoomChosen(int index);
    void updateNavigation();

    TPreparedReport m_report;
    QToolBar *m_toolBar = nullptr;
    QAction *m_first = nullptr;
    QAction *m_prior = nullptr;
    QAction *m_next = nullptr;
    QAction *m_last = nullptr;
    QSpinBox *m_pageEdit = nullptr;
    QLabel *m_pageCount = nullptr;
    QComboBox *m_zoomBox = nullptr;
    QScrollArea *m_scroll = nullptr;
    TReportPageView *m_view = nullptr;
    QListWidget *m_errors = nullptr;
    enum class TFit { None, Width, Page } m_fit = TFit::Width;
};
