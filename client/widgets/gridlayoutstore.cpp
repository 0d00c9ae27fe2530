/*
 * Keeps one user's grid layouts in a shared JSON file. The constructor reads that user's section
 * once into m_layouts. setLayout changes m_layouts, rereads the file, replaces only this user's
 * section, and writes the file through QSaveFile. followGrids installs a DataGrid-wide first-shown
 * hook that calls follow for each grid. follow applies the stored layout and connects the grid's
 * changes back to setLayout. g_following remembers which store installed the hook, so that only
 * that store removes it on destruction.
 */
#include "gridlayoutstore.h"

#include "datagrid.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace widgets {

namespace {

constexpr int kFormat = 1;

// the store grids follow; one at a time
GridLayoutStore *g_following = nullptr;

} // namespace

GridLayoutStore::GridLayoutStore(const QString &filePath, const QString &user, QObject *parent)
    : QObject(parent)
    , m_path(filePath)
    , m_user(user)
{
    bool newer = false;
    // For a newer-format file readFile returns an empty object, so the user starts with no
    // layouts.
    const QJsonObject mine = readFile(&newer).value(u"users").toObject().value(m_user).toObject();
    for (auto it = mine.begin(); it != mine.end(); ++it) {
        const GridLayout l = GridLayout::fromJson(it.value().toObject());
        // Empty layouts are not held; layout() then returns a default GridLayout for that key.
        if (!l.isEmpty())
            m_layouts.insert(it.key(), l);
    }
}

GridLayoutStore::~GridLayoutStore()
{
    if (g_following == this) {
        DataGrid::setFirstShownHook({});
        g_following = nullptr;
    }
}

QJsonObject GridLayoutStore::readFile(bool *newer) const
{
    *newer = false;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    // A file without "format" reads as 0 and is accepted. Unparsable JSON gives an empty root,
    // which holds no users.
    if (root.value(u"format").toInt() > kFormat) {
        *newer = true;
        return {};
    }
    return root;
}

bool GridLayoutStore::setLayout(const QString &gridKey, const GridLayout &layout, QString *error)
{
    // Memory is updated before any file work, so a failed write still leaves the layout in force
    // for this session.
    if (layout.isEmpty())
        m_layouts.remove(gridKey);
    else
        m_layouts.insert(gridKey, layout);

    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        emit saveFailed(why);
        return false;
    };
    bool newer = false;
    // The file is reread here so other users' sections written since the constructor ran are kept.
    QJsonObject root = readFile(&newer);
    if (newer)
        return fail(u"%1 programın daha yeni bir sürümünce yazılmış; değiştirilmedi."_s.arg(m_path));
    QJsonObject mine;
    for (auto it = m_layouts.begin(); it != m_layouts.end(); ++it)
        mine.insert(it.key(), it.value().toJson());
    QJsonObject users = root.value(u"users").toObject();
    // A user with no layouts left loses their section entirely.
    if (mine.isEmpty())
        users.remove(m_user);
    else
        users.insert(m_user, mine);
    root.insert(u"format"_s, kFormat);
    root.insert(u"users"_s, users);

    // Creates the folder so the first save also works where it does not exist yet.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    file.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
    // The file is replaced only when commit succeeds; on failure the previous file stays as it
    // was.
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

void GridLayoutStore::followGrids()
{
    g_following = this;
    DataGrid::setFirstShownHook([this](DataGrid &grid) { follow(grid); });
}

void GridLayoutStore::follow(DataGrid &grid)
{
    const QString key = gridKey(grid);
    if (key.isEmpty())
        return;
    const auto it = m_layouts.constFind(key);
    if (it != m_layouts.constEnd())
        grid.applyUserLayout(*it);
    // key is captured by value. Each later userLayoutChanged of this grid writes its current
    // layout under that key.
    connect(&grid, &DataGrid::userLayoutChanged, this, [this, &grid, key] { setLayout(key, grid.userLayout()); });
}

QString GridLayoutStore::gridKey(const DataGrid &grid)
{
    if (grid.objectName().isEmpty())
        return QString();
    // For example, a grid named "cxGrid1" in a window of class TForm1 gives "TForm1/cxGrid1".
    return QString::fromLatin1(grid.window()->metaObject()->className()) + u'/' + grid.objectName();
}

} // namespace widgets
