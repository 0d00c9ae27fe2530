/*
 * Derives a grid column's alignment from its presentation, and computes and formats footer
 * summaries over dataset rows. summaryValue reduces the given records to a Count, Sum or Average,
 * and summaryText turns that value into footer text using the dataset's locale and, where the
 * field has one, its display format.
 */
#include "gridsummary.h"

#include "client/widgets/dataset.h"
#include "wire/decimal.h"

namespace widgets {

Qt::Alignment GridColumn::effectiveAlignment(bool numeric) const
{
    // When m_alignSet is true the stored alignment is returned unchanged, overriding every
    // presentation default below.
    if (m_alignSet)
        return alignment;
    switch (presentation) {
    case Presentation::StatusImage:
    case Presentation::Image:
    case Presentation::CheckBox: return Qt::AlignCenter;
    case Presentation::Number: return Qt::AlignRight | Qt::AlignVCenter;
    default: break;
    }
    // Other presentations right-align only numeric columns and otherwise keep the stored
    // alignment.
    return numeric ? (Qt::AlignRight | Qt::AlignVCenter) : alignment;
}

QVariant summaryValue(const DataSet &dataSet, const QList<int> &records, SummaryKind kind,
                      const QString &field)
{
    if (kind == SummaryKind::Count)
        return int(records.size());
    const int col = dataSet.fieldIndex(field);
    // An unknown field gives Sum 0.0 and any other kind an invalid value, the same results an
    // empty record list produces below.
    if (col < 0)
        return kind == SummaryKind::Sum ? QVariant(0.0) : QVariant();
    double total = 0;
    int n = 0;
    for (int record : records) {
        const QVariant v = dataSet.value(record, col);
        if (!v.isValid())
            continue;
        bool ok = false;
        const double d = v.toDouble(&ok);
        // Invalid values and values that don't convert to a double are skipped and left out of n.
        // For example, values 2, 4 and a non-numeric text give Sum 6 and Average 3.
        if (!ok)
            continue;
        total += d;
        ++n;
    }
    if (kind == SummaryKind::Sum)
        return total;
    if (n == 0)
        return QVariant();
    return total / n;
}

QString summaryText(const DataSet &dataSet, SummaryKind kind, const QString &field,
                    const QVariant &value)
{
    if (!value.isValid())
        return QString();
    if (kind == SummaryKind::Count)
        return QString::number(value.toLongLong());
    const int col = dataSet.fieldIndex(field);
    const double d = value.toDouble();
    if (col >= 0) {
        const QString pattern = dataSet.displayFormat(col);
        if (!pattern.isEmpty())
            return wire::formatFloat(d, pattern, dataSet.locale());
    }
    // Without a display format the number prints in the dataset's locale with up to 15 significant
    // digits.
    return dataSet.locale().toString(d, 'g', 15);
}

} // namespace widgets
