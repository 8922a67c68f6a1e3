#pragma once
// The connection dialog: shown when the database cannot be opened, it edits the workstation's
// connection settings (TConfiger) and saves them on OK.

#include "DBConfig.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

class TDBConfigFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TDBConfigFrm(QWidget *parent = nullptr);
    ~TDBConfigFrm() override;

    TConfiger &Configer() { return *m_configer; }

    // The OK handler: copies every control into the settings and saves them. Refuses (with a
    // message, the dialog keeping the user's input) a port that is not a number, or settings
    // that cannot be written.
    bool SaveSettings();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fillFromConfig();
    void updateDefaultConnection();
    void chooseFile();

    std::unique_ptr<TConfiger> m_configer;

    QLabel *Label10;
    QLabel *Label11;
    QLabel *Label12;
    QLabel *Label13;
    QLabel *Label5;
    QComboBox *ComboBox1;
    QGroupBox *GroupBox1;
    QStackedWidget *Notebook1;
    QLineEdit *mssqlServerEdit1;
    QLineEdit *mssqlPortEdit1;
    QLineEdit *mssqlDbEdit1;
    QLineEdit *mssqlUserEdit1;
    QLineEdit *mssqlPwEdit1;
    QCheckBox *CheckBox1;
    QLineEdit *jetfileEdit1;
    QPushButton *jetfileButton1;
    QLineEdit *jetUserEdit1;
    QLineEdit *jetPwEdit1;
    QCheckBox *jetDefaultCheckBox1;
    QLineEdit *edtDipUrl1;
    QLineEdit *edtDipUser1;
    QPushButton *Button1;
    QPushButton *Button2;
};
