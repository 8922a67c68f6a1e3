#pragma once
// The designer's expression editor: a text with its [...] expressions, the field tree to insert
// fields, variables and functions from, and a test that shows what the text prints for the first
// row of the caller's data, or the error it raises.

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TReportEngine;
class TReportFieldTree;

class TReportExprEditorFrm : public QDialog
{
    Q_OBJECT
public:
    TReportExprEditorFrm(TReportEngine &engine, const QString &text, QWidget *parent = nullptr);

    QString Text() const;
    void SetText(const QString &text);
    void Insert(const QString &expression);
    // Fills the result line; returns whether the text printed without error.
    bool TestFirstRow();
    QString ResultText() const;

    QPlainTextEdit *edtText;
    TReportFieldTree *FieldTree;
    QPushButton *btnTest;
    QLabel *lblResult;

private:
    TReportEngine &m_engine;
};
