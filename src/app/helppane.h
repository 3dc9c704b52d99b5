#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QPointer>
#include <QMdiArea>
#include <QTextBrowser>

#include <functional>


// The help pane "TFBaseHelp". It follows the form the user works in: the open modal form,
// else the active child window, else the navigator. A frame announces its kind when it is
// shown (message 1424); the pane keeps that kind with the form and shows its help whenever
// the form becomes the current one again.
class HelpPane : public QTextBrowser
{
    Q_OBJECT

public:
    // `captionOf` gives the caption of a form class, empty for a widget that is no form.
    HelpPane(QMdiArea *mdi, std::function<QString(const QString &className)> captionOf, QWidget *parent = nullptr);
    ~HelpPane() override;

    // Message 1424 from the frame of the form being shown.
    void frameOpened(int kind);
    // The form whose help is shown; null for the navigator.
    QWidget *currentForm() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString captionOf(const QObject *form) const;
    void showCurrent();

    QPointer<QMdiArea> m_mdi;
    std::function<QString(const QString &)> m_captionOf;
    QSet<const QObject *> m_forms; // the forms seen, until they are destroyed
    QHash<const QObject *, int> m_frameKinds;
    QPointer<QWidget> m_beingShown;
    QList<QPointer<QWidget>> m_modalForms; // in the order they opened
};
