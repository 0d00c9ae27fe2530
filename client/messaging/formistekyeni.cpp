/*
 * A resizable dialog with a web view above a button row; the one button closes it with accept, and
 * the dialog centres itself on its screen each time it is shown.
 */
#include "formistekyeni.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

Tformistekyeni::Tformistekyeni(QWidget *parent)
    : QDialog(parent)
    , m_browser(new QWebEngineView(this))
{
    resize(780, 555);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_browser, 1);

    // The browser has stretch 1 and the panel none, so only the browser grows with the window.
    auto *panel = new QWidget(this);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(6, 4, 6, 4);
    auto *close = new QPushButton(u"Kapat"_s, panel);
    close->setObjectName(u"kapat"_s);
    close->setMinimumSize(100, 30);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(close);
    row->addStretch();
    layout->addWidget(panel);
}

void Tformistekyeni::gezin(const QString &url)
{
    // TolerantMode lets QUrl correct common slips, such as unescaped blanks, instead of rejecting
    // the address.
    m_browser->setUrl(QUrl(url, QUrl::TolerantMode));
}

void Tformistekyeni::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // shown before the main window exists: the screen, not an owner, is
    // what it is centred on
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}
