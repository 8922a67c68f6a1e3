#pragma once
// The row of text commands on top of a module window ("开机", "打印", "退出"), built alike in
// every window that has one.

#include <QAction>
#include <QToolBar>
#include <functional>

// A toolbar of text-only buttons named "ToolBar1".
inline QToolBar *TextToolBar(QWidget *parent)
{
    auto *bar = new QToolBar(parent);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return bar;
}

// A command of the toolbar: its caption, its object name and what it runs (in the receiver's
// lifetime).
inline QAction *AddTextCommand(QToolBar *bar, const QString &text, const char *objectName,
                               QObject *receiver, std::function<void()> run)
{
    QAction *a = bar->addAction(text);
    a->setObjectName(QLatin1String(objectName));
    QObject::connect(a, &QAction::triggered, receiver, [run = std::move(run)] { run(); });
    return a;
}
