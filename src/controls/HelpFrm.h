#pragma once
// THelpFrm: the program's help window. It shows the HTML topics kept in the resources' help folder
// ("<topic>.html" or "<topic>.htm"), with back/forward, the contents page "index" and the FAQ
// topic "faq". One window serves the whole program; a topic without a page opens the contents with
// a note. Later windows add their topics simply by adding pages named after the window.

#include "a.h"

class QLabel;
class QTextBrowser;
class QToolButton;

class THelpFrm : public TaFrm
{
    Q_OBJECT
public:
    // Shows (creating on first use) the help window on a topic; returns it.
    static THelpFrm *ShowTopic(const QString &topic);
    // The open help window, or null.
    static THelpFrm *Instance();
    // The topic of the last ShowTopic call (what F1 asked for), for tests and diagnostics.
    static QString LastTopic();
    // The page file of a topic, or empty when the help folder has none.
    static QString TopicFile(const QString &topic);
    static QString HelpDir();

    // The topic shown now ("index" when a missing topic fell back to the contents).
    QString Topic() const { return m_topic; }
    void OpenTopic(const QString &topic);

    QTextBrowser *Browser1;
    QToolButton *BackBtn1;
    QToolButton *ForwardBtn1;
    QToolButton *IndexBtn1;
    QToolButton *FaqBtn1;
    QLabel *NoteLabel1;

    ~THelpFrm() override;

private:
    explicit THelpFrm(QWidget *parent = nullptr);
    QString m_topic;
};
