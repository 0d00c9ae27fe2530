#pragma once

#include "client/app/appearance.h"
#include "client/app/busyindicator.h"
#include "client/app/pagehost.h"
#include "client/app/session.h"
#include "client/app/uppercaselineedit.h"

#include <QHash>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

// A page host of its own for the pages under test: a plain window with the
// search box above one stacked page per tab, busy pictures, captions kept
// in a table, and a session of its own. No sign-in, no main window.
class FakePageHost : public PageHost
{
public:
    FakePageHost()
    {
        appearance::loadFonts();
        m_window = std::make_unique<QWidget>();
        m_window->resize(1280, 800);
        auto *column = new QVBoxLayout(m_window.get());
        m_search = new UpperCaseLineEdit(m_window.get());
        m_search->setObjectName(QStringLiteral("araedit"));
        column->addWidget(m_search);
        // Enter searches, as in the main window
        connect(m_search, &QLineEdit::returnPressed, this, [this] { emit searchRequested(m_search->text()); });
        m_stack = new QStackedWidget(m_window.get());
        column->addWidget(m_stack, 1);
        for (int i = 0; i < PageCount; ++i) {
            m_pages[i] = new QWidget(m_stack);
            auto *layout = new QVBoxLayout(m_pages[i]);
            layout->setContentsMargins(0, 0, 0, 0);
            m_stack->addWidget(m_pages[i]);
        }
        for (int i = 0; i < JobCount; ++i)
            m_busy[i] = new BusyIndicator(m_window.get());
        m_session.bagc().setPort(9090);
    }
    // the window (and the grids in it) goes first, the pages with their
    // datasets after it, as children of this host
    ~FakePageHost() override = default;

    // points the session at the server and takes the session record the
    // server keeps for the device, as a sign-in would
    void useServer(quint16 port, const wire::TSonucBilgisi &record)
    {
        m_session.bagc().setHostName(QStringLiteral("127.0.0.1"));
        m_session.bagc().setPort(port);
        // signed in as the record's user, as after the sign-in window
        m_session.bagc().setCredentials(record.BILGISAYARID(), record.ADI(), record.SIFRE());
        m_session.sbilgi() = record;
    }

    QWidget *window() const { return m_window.get(); }
    Page shownPage() const { return m_shown; }
    int customerChanges = 0;

    Session &session() override { return m_session; }
    QWidget *pageWidget(Page page) override { return m_pages[page]; }
    QWidget *dialogOwner() override { return m_window.get(); }
    BusyIndicator *busyIndicator(Job job) override { return m_busy[job]; }
    QString caption(Page page) const override { return m_captions.value(page); }
    void setCaption(Page page, const QString &caption) override { m_captions.insert(page, caption); }
    QLineEdit *searchBox() override { return m_search; }
    void showPage(Page page) override
    {
        if (page == m_shown)
            return;
        const Page previous = m_shown;
        m_shown = page;
        m_stack->setCurrentWidget(m_pages[page]);
        emit pageHidden(previous);
        emit pageShown(page);
    }
    void applyCustomerChange() override
    {
        ++customerChanges;
        emit customerChanged();
    }

private:
    Session m_session;
    std::unique_ptr<QWidget> m_window;
    QLineEdit *m_search = nullptr;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_pages[PageCount] = {};
    BusyIndicator *m_busy[JobCount] = {};
    QHash<int, QString> m_captions;
    Page m_shown = StockList;
};
