#pragma once

#include "gridlayout.h"

#include <QHash>
#include <QObject>
#include <QString>

namespace widgets {

class DataGrid;

// The users' grid layouts, kept in one file of the per-user data folder
// (never in the sign-in's settings file): a section per user of the
// program, in it a layout per grid, keyed by the grid's window class and
// name ("TForm1/cxGrid1"). A missing, unreadable or damaged file reads as
// no layouts; a file of a newer format is read as none and left alone.
class GridLayoutStore : public QObject
{
    Q_OBJECT

public:
    GridLayoutStore(const QString &filePath, const QString &user, QObject *parent = nullptr);
    ~GridLayoutStore() override;

    QString filePath() const { return m_path; }
    // an empty layout when the user has none for the grid
    GridLayout layout(const QString &gridKey) const { return m_layouts.value(gridKey); }
    // Written at once (the program ends without a shutdown), atomically,
    // with the other users' sections as the file holds them now. An empty
    // layout removes the grid's entry. False with a reason on failure.
    bool setLayout(const QString &gridKey, const GridLayout &layout, QString *error = nullptr);

    // every grid shown from now on takes its layout from this store and
    // gives it back after each change the user makes
    void followGrids();
    // that, for one grid already shown
    void follow(DataGrid &grid);
    // "window class/grid name"; empty for a grid without a name, which is
    // not kept
    static QString gridKey(const DataGrid &grid);

signals:
    // a layout could not be written; the program goes on without it
    void saveFailed(const QString &error);

private:
    QJsonObject readFile(bool *newer) const;

    QString m_path;
    QString m_user;
    QHash<QString, GridLayout> m_layouts;
};

} // namespace widgets
