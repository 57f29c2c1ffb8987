#include "logic/factory/production_log.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace vek {
namespace {

std::string csvField(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += "\"\"";
        else if (c == '\r' || c == '\n')
            out += ' ';
        else
            out += c;
    }
    return out + "\"";
}

// The fields of one CSV line; nothing when a quote is left open.
std::optional<std::vector<std::string>> csvFields(const std::string& line)
{
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    if (quoted)
        return std::nullopt;
    return fields;
}

}  // namespace

ProductionLog::ProductionLog(QString folder) : folder_(std::move(folder)) {}

QString ProductionLog::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString ProductionLog::path() const
{
    return QDir(folder_).filePath(QString::fromLatin1(kFileName));
}

std::string ProductionLog::csvLine(const ProductionLogEntry& entry)
{
    return entry.time.toUTC().toString(Qt::ISODate).toStdString() + "," + std::to_string(entry.serial) + "," +
           csvField(entry.barcode) + "," + csvField(entry.result);
}

std::optional<ProductionLogEntry> ProductionLog::parseLine(const std::string& line)
{
    const auto fields = csvFields(line);
    if (!fields || fields->size() != 4)
        return std::nullopt;
    ProductionLogEntry entry;
    entry.time = QDateTime::fromString(QString::fromStdString((*fields)[0]), Qt::ISODate);
    if (!entry.time.isValid())
        return std::nullopt;
    bool ok = false;
    entry.serial = QString::fromStdString((*fields)[1]).toInt(&ok);
    if (!ok || entry.serial < 0 || entry.serial > 65535)
        return std::nullopt;
    entry.barcode = (*fields)[2];
    entry.result = (*fields)[3];
    return entry;
}

std::vector<ProductionLogEntry> ProductionLog::entries() const
{
    std::vector<ProductionLogEntry> out;
    QFile file(path());
    if (!file.exists())
        return out;
    if (!file.open(QIODevice::ReadOnly))
        throw ProductionLogError(
            Phrase(&Translations::fac_log_cannot_read,
                   {Phrase::plain(path().toStdString()), Phrase::plain(file.errorString().toStdString())}));
    int number = 0;
    while (!file.atEnd()) {
        std::string line = file.readLine().toStdString();
        ++number;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        if (number == 1 && line == kHeader)
            continue;
        if (line.empty())
            continue;
        auto entry = parseLine(line);
        if (!entry)
            throw ProductionLogError(
                Phrase(&Translations::fac_log_line_unreadable,
                       {Phrase::plain(std::to_string(number)), Phrase::plain(path().toStdString())}));
        out.push_back(std::move(*entry));
    }
    return out;
}

QByteArray ProductionLog::content() const
{
    QFile current(path());
    if (!current.exists())
        return QByteArray(kHeader) + '\n';
    if (!current.open(QIODevice::ReadOnly))
        throw ProductionLogError(
            Phrase(&Translations::fac_log_cannot_read,
                   {Phrase::plain(path().toStdString()), Phrase::plain(current.errorString().toStdString())}));
    QByteArray bytes = current.readAll();
    if (!bytes.isEmpty() && !bytes.endsWith('\n'))
        bytes += '\n';
    return bytes;
}

void ProductionLog::store(const QByteArray& bytes) const
{
    const auto failed = [this](Phrase why) {
        return ProductionLogError(
            Phrase(&Translations::fac_log_cannot_write, {Phrase::plain(path().toStdString()), std::move(why)}));
    };
    const auto osError = [](const QSaveFile& file) { return Phrase::plain(file.errorString().toStdString()); };
    if (!QDir().mkpath(folder_))
        throw failed(Phrase(&Translations::fac_log_no_folder));
    // QSaveFile writes a temporary file, syncs it and renames it over the log.
    QSaveFile out(path());
    if (!out.open(QIODevice::WriteOnly))
        throw failed(osError(out));
    if (out.write(bytes) != bytes.size()) {
        out.cancelWriting();
        throw failed(osError(out));
    }
    if (!out.commit())
        throw failed(osError(out));
}

void ProductionLog::checkWritable() const
{
    store(content());
}

void ProductionLog::append(const ProductionLogEntry& entry)
{
    store(content() + QByteArray::fromStdString(csvLine(entry)) + '\n');
}

void ProductionLog::replaceSent(const ProductionLogEntry& entry)
{
    const QByteArray bytes = content();
    // Line by line from the end (the content ends with a line break).
    qsizetype end = bytes.size() - 1;
    while (end > 0) {
        const qsizetype start = bytes.lastIndexOf('\n', end - 1) + 1;
        const auto line = parseLine(bytes.mid(start, end - start).toStdString());
        if (line && line->serial == entry.serial && line->sentOnly()) {
            store(bytes.left(start) + QByteArray::fromStdString(csvLine(entry)) + bytes.mid(end));
            return;
        }
        end = start - 1;
    }
    throw ProductionLogError(
        Phrase(&Translations::fac_log_no_pending_line,
               {Phrase::plain(path().toStdString()), Phrase::plain(std::to_string(entry.serial))}));
}

std::optional<int> ProductionLog::lastConfirmedSerial() const
{
    std::optional<int> highest;
    for (const auto& entry : entries())
        if (entry.confirmed() && (!highest || entry.serial > *highest))
            highest = entry.serial;
    return highest;
}

std::optional<int> ProductionLog::lastGivenSerial() const
{
    std::optional<int> highest;
    for (const auto& entry : entries())
        if ((entry.confirmed() || entry.sentOnly()) && (!highest || entry.serial > *highest))
            highest = entry.serial;
    return highest;
}

std::optional<ProductionLogEntry> ProductionLog::givenEntryOf(int serial) const
{
    for (const auto& entry : entries())
        if ((entry.confirmed() || entry.sentOnly()) && entry.serial == serial)
            return entry;
    return std::nullopt;
}

}  // namespace vek
