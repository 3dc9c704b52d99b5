#pragma once

#include <QStackedWidget>

class QMdiArea;

// The main window's centre: the navigator while no child window is open, the child windows
// in their MDI area otherwise.
class Workspace : public QStackedWidget
{
    Q_OBJECT

public:
    explicit Workspace(QWidget *navigator, QWidget *parent = nullptr);

    QMdiArea *mdi() const { return m_mdi; }
    // Places the form in a frame of its own; a form that closes itself takes its frame with it.
    void addChildWindow(QWidget *form);

private:
    void showNavigatorWhenEmpty();

    QWidget *m_navigator;
    QMdiArea *m_mdi;
};
