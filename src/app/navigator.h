#pragma once

#include "entry/pkbase.h"

#include <QWidget>

#include <functional>

class QAction;
class QGridLayout;
class QTabWidget;
class QToolButton;
class QVBoxLayout;

// The home page "功能导航": a page of large buttons for each subsystem. The lines of daily
// work come first, their steps joined by arrows; the page's other forms follow. A button
// opens its form through `open`; one whose form the user may not open is disabled.
class Navigator : public QWidget
{
    Q_OBJECT

public:
    Navigator(const QList<PkMenuItem> &forms, const std::function<bool(const PkMenuItem &)> &mayOpen,
              const std::function<void(const QString &)> &open, QWidget *parent = nullptr);

    // A page of the host's own commands (the system's), after the subsystems' pages.
    void addCommandPage(const QString &title, const QList<QAction *> &commands);
    // Shows the page with that title; false when there is none.
    bool showPage(const QString &title);
    QTabWidget *pages() const { return m_pages; }

private:
    void newPage(const QString &title, QVBoxLayout **layout);
    QGridLayout *addOtherForms(QVBoxLayout *page);

    QTabWidget *m_pages = nullptr;
};
