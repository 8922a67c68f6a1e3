#pragma once
// THelpFrm: the program's help window. It shows the HTML topics kept in the resources' help folder
// ("<topic>.html" or "<topic>.htm"), with back/forward, the contents page "index" and the FAQ
// topic "faq". One window serves the whole program; a topic without a page opens the contents with
// a note. Later windows add their topics simply by adding pages named after the window.
//
// A topic page holds the hand-written introduction of its window. Asked from a window, the page
// also lists what the window holds — its criteria, fields, list columns and commands — read from
// the window at that moment (HelpContents), so the lists follow the descriptors and the command
// table. The contents page lists every topic page of the folder under its title.

#include "a.h"

class QLabel;
class QTextBrowser;
class QToolButton;

class THelpFrm : public TaFrm
{
    Q_OBJECT
public:
    // Shows (creating on first use) the help window on a topic; returns it. With a window, the
    // page lists the window's criteria, fields, columns and commands under the introduction.
    static THelpFrm *ShowTopic(const QString &topic, const QWidget *window = nullptr);
    // The first of the topics that has a page (a window's own, then its kind's), or empty.
    static QString ResolveTopic(const QStringList &topics);
    // Shows a text file of the program (the readme) in the help window.
    static THelpFrm *ShowFile(const QString &path);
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
    // Creates or brings forward the one help window, usable beside a modal dialog.
    static THelpFrm *Present();
    QString m_topic;
};
