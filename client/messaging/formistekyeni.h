#pragma once

#include <QDialog>

class QWebEngineView;

// The web request form: an embedded browser filling the window above a
// panel with "Kapat" at its left, centred on the screen. The opener sets
// the caption and the address.
class Tformistekyeni : public QDialog
{
    Q_OBJECT

public:
    explicit Tformistekyeni(QWidget *parent = nullptr);

    void gezin(const QString &url);
    QWebEngineView *tarayici() const { return m_browser; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWebEngineView *m_browser;
};
