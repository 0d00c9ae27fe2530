#pragma once

#include "wire/datapacket.h"
#include "wire/decimal.h"

#include <QHash>
#include <QLocale>
#include <QObject>

namespace widgets {

// A loaded table as the windows hold it: local edits of single cells (the
// basket's selection flag, the statement's running balance), a display
// format per float field, and the notifications a grid follows.
//
// There is no cursor: every read names its row. Changes are announced by
// signals; while controls are disabled nothing is announced, and enabling
// them again announces one reset if anything changed meanwhile, so a grid
// never repaints half a load.
class DataSet : public QObject
{
    Q_OBJECT

public:
    explicit DataSet(QObject *parent = nullptr);

    // Replaces the whole content; every local edit and display format is
    // dropped.
    void setTable(wire::Table table);
    // decodes and loads a data packet; raises a WireError when malformed,
    // leaving the previous content untouched
    void loadPacket(const QByteArray &packet);
    void close();

    bool isActive() const { return m_active; }
    bool isEmpty() const { return recordCount() == 0; }
    // active and holding at least one row
    bool hasRows() const { return m_active && !isEmpty(); }
    int recordCount() const { return m_table.rowCount(); }
    const wire::Table &table() const { return m_table; }

    int fieldCount() const { return m_table.fieldCount(); }
    const wire::FieldDef &field(int col) const { return m_table.field(col); }
    // case-insensitive; -1 when the dataset has no such field
    int fieldIndex(QStringView name) const { return m_table.indexOf(name); }
    bool hasField(QStringView name) const { return fieldIndex(name) >= 0; }

    // the first row whose field equals value; -1 when there is none
    int locate(QStringView fieldName, const QVariant &value) const;

    // cell values, local edits included; an invalid QVariant for a null
    // cell, a row out of range or a field the dataset lacks
    QVariant value(int row, int col) const;
    QVariant value(int row, QStringView fieldName) const { return value(row, fieldIndex(fieldName)); }
    bool isNull(int row, int col) const;

    // A local edit of one cell, converted to the field's type; it changes
    // this dataset only, never the server's data. Raises a WireError when
    // the value does not convert.
    void post(int row, int col, const QVariant &v);

    void setDisplayFormat(int col, const QString &pattern);
    QString displayFormat(int col) const { return m_formats.value(col); }
    // every Float field gets the same pattern
    void setFloatDisplayFormat(const QString &pattern);
    void setLocale(const QLocale &locale);
    const QLocale &locale() const { return m_locale; }
    QString displayText(int row, int col) const;
    // The texts of rows firstRow to firstRow + count - 1 of one field, each
    // followed by a NUL, written at the end of out; starts[i] is where the
    // text of firstRow + i begins, starts[count] where the last one's NUL
    // ends. The rows must be in range. One pass with one branch on the
    // field's type, where displayText() makes a string per cell.
    void appendFieldTexts(QString &out, int col, int firstRow, int count, int *starts) const;
    // empty for a row out of range or a field the dataset lacks
    QString displayText(int row, QStringView fieldName) const;

    // a DateTime cell's text: "dd.MM.yyyy", with " HH:mm:ss" when the
    // time is not midnight; empty for a value no date can hold
    static QString dateText(double oleDate);

    // changes whenever a cell's display text may have changed (content,
    // local edits, formats, locale), so a reader may keep texts until then
    quint64 textGeneration() const { return m_textGeneration; }

    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disabled > 0; }

signals:
    void reset();
    void valueChanged(int row, int col);

private:
    static quint64 key(int row, int col) { return (quint64(quint32(row)) << 32) | quint32(col); }
    void announceReset();
    // displayText(), written at the end of out
    void appendDisplayText(QString &out, int row, int col) const;
    void prepareFloatFormats();
    QString editedDisplayText(int row, int col, const QVariant &v) const;

    wire::Table m_table;
    QHash<quint64, QVariant> m_edits;
    QHash<int, QString> m_formats;
    // the Float columns' patterns prepared with the locale, by column;
    // the grid formats every cell of a column with one
    std::vector<wire::FloatFormat> m_floatFormats;
    QLocale m_locale;
    bool m_active = false;
    int m_disabled = 0;
    bool m_resetPending = false;
    quint64 m_textGeneration = 0;
};

} // namespace widgets
