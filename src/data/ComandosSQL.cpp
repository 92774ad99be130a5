/*
 * Turns caller text into SELECT statements, runs them and a few fixed statements through db_, and
 * leaves what was read in lastResult and the log. A builder gets the database from
 * RequireConnection, passes its arguments through one Validator, which answers with quoted schema
 * names, and hands the finished text and the values to Run. AbrirDB has to come first. Builders
 * leave the connection open for the next call, while a fixed statement closes it, so AbrirDB is
 * needed again after one. leerDatos points at a command held by db_ and is cleared when the
 * connection closes.
 */
#include "data/ComandosSQL.h"

#include "platform/core/Log.h"
#include "platform/core/Paths.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace wl {

namespace {

std::string Upper(std::string s)
{
    // The lambda takes unsigned char because toupper is undefined for negative char values.
    // Folding goes byte by byte, so multi-byte UTF-8 letters are not matched across case.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

bool SameName(const std::string& a, const std::string& b) { return Upper(a) == Upper(b); }

std::string Trim(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t\r\n");
    // Blank text has no first character to keep; without this return, substr would get npos as its
    // start and throw.
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

// An identifier as SQL text: in double quotes, inner quotes doubled. Only names
// found in the database's schema get here, so the quoted name always resolves.
std::string QuoteName(const std::string& name)
{
    std::string out = "\"";
    for (char c : name) {
        out += c;
        // The name a"b comes out as "a""b", which SQL reads back as a"b.
        if (c == '"') out += '"';
    }
    return out + "\"";
}

// Reads a column as the kind asked for; a missing column or a value of another kind
// is an error.
int32_t ReadInt(const SQLite::Statement& row, int index)
{
    const SQLite::Column column = row.getColumn(index);  // throws past the last column
    // Tests the stored type, not whether the value could be converted: the text '5' is refused.
    if (!column.isInteger()) {
        throw std::runtime_error("Column " + std::to_string(index) + " (" + column.getName() +
                                 ") does not hold an integer");
    }
    // Read as 64 bits first, so that 2147483648 is reported as out of range instead of wrapping to
    // a negative number.
    const int64_t value = column.getInt64();
    if (value < INT32_MIN || value > INT32_MAX) {
        throw std::runtime_error("Column " + std::to_string(index) + " (" + column.getName() +
                                 ") holds an integer out of range: " + std::to_string(value));
    }
    return static_cast<int32_t>(value);
}

std::string ReadText(const SQLite::Statement& row, int index)
{
    const SQLite::Column column = row.getColumn(index);
    // NULL and blobs are refused, but integers and floats pass, since SQLite converts them to
    // text.
    if (column.isNull() || column.isBlob()) {
        throw std::runtime_error("Column " + std::to_string(index) + " (" + column.getName() +
                                 ") does not hold text");
    }
    return column.getText("");
}

// Declared ahead because RowOf needs it before its definition below.
std::string FormatDouble(double value);

// The column names of a prepared query, no rows yet.
ComandosSQL::ResultTable TableOf(SQLite::Statement& query)
{
    ComandosSQL::ResultTable table;
    // Names come from the prepared statement, so a query that returns no rows still gets its
    // column headings.
    for (int c = 0; c < query.getColumnCount(); ++c) table.columns.push_back(query.getColumnName(c));
    return table;
}

// The row the query stands on, every cell as text.
std::vector<std::string> RowOf(SQLite::Statement& query)
{
    std::vector<std::string> row;
    for (int c = 0; c < query.getColumnCount(); ++c) {
        const SQLite::Column column = query.getColumn(c);
        // NULL becomes an empty cell, which in the table looks the same as an empty string. Floats
        // go through FormatDouble so they are not written with SQLite's own rounding.
        if (column.isNull())
            row.emplace_back();
        else if (column.isFloat())
            row.push_back(FormatDouble(column.getDouble()));
        else
            row.push_back(column.getString());
    }
    return row;
}

// The shortest text that reads back as the same value.
std::string FormatDouble(double value)
{
    char buffer[64];
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000
    // libc++ before 15 (the browser build's) has no floating-point to_chars.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
        // Stops at the first precision that survives the round trip: 0.25 gives "0.2" at 1 digit,
        // then "0.25" at 2. Seventeen digits are enough for every finite double.
        if (std::strtod(buffer, nullptr) == value) break;
    }
    return buffer;
#else
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the string is built from the two ends of the written
    // range.
    return ec == std::errc() ? std::string(buffer, end) : std::to_string(value);
#endif
}

}  // namespace

// Checks builder arguments against the open database's schema and the fixed lists,
// and gives their SQL text. The first rejection is kept as the reason.
class ComandosSQL::Validator {
public:
    // Keeps a reference to the database, so a Validator must not outlive the connection; the
    // builders use it as a local.
    Validator(SQLite::Database& db, std::string builder) : db_(db), builder_(std::move(builder)) {}

    // An empty reason means nothing was rejected so far. After a rejection each check returns an
    // empty string at once, so a builder can make all its calls and test ok() once, before running
    // the text.
    bool ok() const { return reason_.empty(); }
    const std::string& reason() const { return reason_; }

    // The table's name as SQL text; remembers its columns for the checks below.
    std::string Table(const std::string& tabla)
    {
        if (!ok()) return {};
        SQLite::Statement find(db_, "SELECT name FROM sqlite_master WHERE type IN ('table', 'view') AND name = ? "
                                    "COLLATE NOCASE");
        // The lookup ignores case and outer spaces, and the name used from here on is the schema's
        // own spelling, not the caller's.
        find.bind(1, Trim(tabla));
        if (!find.executeStep()) return Reject("'" + tabla + "' is not a table of " + db_.getFilename());
        table_ = find.getColumn(0).getString();
        SQLite::Statement info(db_, "SELECT name FROM pragma_table_info(?)");
        // Columns are appended, so one Validator serves one table.
        info.bind(1, table_);
        while (info.executeStep()) columns_.push_back(info.getColumn(0).getString());
        return QuoteName(table_);
    }

    // Needs Table to have run first: before that columns_ is empty and every name would be
    // rejected.
    std::string Column(const std::string& campo)
    {
        if (!ok()) return {};
        const std::string wanted = Trim(campo);
        for (const auto& c : columns_)
            if (SameName(c, wanted)) return QuoteName(c);
        return Reject("'" + campo + "' is not a column of table " + table_);
    }

    // A select list: *, or column names separated by commas.
    std::string SelectList(const std::string& item)
    {
        if (!ok()) return {};
        std::string out;
        size_t start = 0;
        while (true) {
            const size_t comma = item.find(',', start);
            // For "Id, Name" the first pass takes "Id" up to the comma at 2, and the second starts
            // at 3 and trims " Name". A trailing comma leaves an empty last part, which is
            // rejected, as is an empty list.
            const std::string part = Trim(item.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (part.empty()) return Reject("'" + item + "' is not a list of columns of table " + table_);
            const std::string text = part == "*" ? "*" : Column(part);
            // Column has already recorded the reason; leaving here drops the half-built list.
            if (!ok()) return {};
            out += (out.empty() ? "" : ", ") + text;
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        return out;
    }

    std::string Operator(const std::string& comparador)
    {
        if (!ok()) return {};
        const std::string op = Trim(comparador);
        // The operator goes into the SQL as plain text, since it cannot be bound, so it has to
        // match the fixed list exactly after trimming.
        if (!IsComparisonOperator(op)) return Reject("'" + comparador + "' is not a comparison operator");
        return Upper(op);
    }

    std::string Direction(const std::string& orden)
    {
        if (!ok()) return {};
        auto direction = OrderDirection(orden);
        if (!direction) return Reject("'" + orden + "' is not an order direction (asc or desc)");
        return *direction;
    }

private:
    std::string Reject(std::string why)
    {
        // Later rejections keep the first reason. The message reads like "ComandoWHERE: 'x' is not
        // a column of table y; nothing was run".
        if (reason_.empty()) reason_ = builder_ + ": " + std::move(why) + "; nothing was run";
        return {};
    }

    SQLite::Database& db_;
    std::string builder_;
    std::string table_;
    std::vector<std::string> columns_;
    std::string reason_;
};

// A fixed statement releases its command and closes the connection when it ends,
// also when it fails.
class ComandosSQL::CloseAtEnd {
public:
    explicit CloseAtEnd(ComandosSQL& owner) : owner_(owner) {}
    // Runs after the return value is computed, so results must be copied out of the command before
    // the scope ends.
    ~CloseAtEnd() { owner_.CerrarDB(); }
    // A copy would close the connection a second time, possibly while the first owner is still
    // reading.
    CloseAtEnd(const CloseAtEnd&) = delete;
    CloseAtEnd& operator=(const CloseAtEnd&) = delete;

private:
    ComandosSQL& owner_;
};

namespace {

// Validated names joined in argument order, so the first bad one is the one reported.
template <class V>
std::string FourColumns(V& v, const std::string& a, const std::string& b, const std::string& c, const std::string& d)
{
    std::string out = v.Column(a);
    // Separate statements fix the order of the checks; joined in one expression, the calls could
    // run in any order.
    for (const std::string* item : {&b, &c, &d}) out += ", " + v.Column(*item);
    return out;
}

// Gives text such as "Country" = ? with one placeholder, so the caller must supply one value per
// condition, in the same order.
template <class V>
std::string Condition(V& v, const std::string& campo, const std::string& comparador)
{
    std::string column = v.Column(campo);
    return column + " " + v.Operator(comparador) + " ?";
}

}  // namespace

// nombreDB is declared before db_, so its default value is already set when it is passed here.
ComandosSQL::ComandosSQL() : db_(nombreDB, DatabaseFormat{}, DatabaseFile::Placement::DataFolderCopy) {}

ComandosSQL::~ComandosSQL() = default;

// DELETE closes the connection when it ends, so after Start a caller has to call AbrirDB before
// using a builder.
void ComandosSQL::Start()
{
    AbrirDB();
    DELETE();
}

void ComandosSQL::AbrirDB()
{
    // The console works on its own copy in the data folder, made on first use: the
    // packaged sample stays as shipped (and an installation may be read-only).
    rutaDB = db_.Route();
    // Kept as information: db_ opens the file without being given this string.
    conexion = "URI=file:" + rutaDB;
    // Drops an earlier connection and leerDatos with it, so calling AbrirDB again starts afresh.
    // On first use there is nothing open to close.
    CerrarDB();
    db_.Open(nullptr);
}

void ComandosSQL::CerrarDB()
{
    // Cleared before the close, so the pointer is not left aimed at a released command.
    leerDatos = nullptr;
    db_.Close();
}

// A missing connection is thrown as an exception, unlike rejected arguments, for which a builder
// returns false.
SQLite::Database& ComandosSQL::RequireConnection(const char* operation)
{
    if (!db_.isOpen()) {
        throw std::runtime_error(std::string(operation) + ": no open connection to " + nombreDB +
                                 " (call AbrirDB first)");
    }
    return db_.database();
}

// Expects trimmed text: " =" is refused here, and Validator::Operator trims before asking. LIKE is
// accepted in any case.
bool ComandosSQL::IsComparisonOperator(const std::string& op)
{
    static const char* const accepted[] = {"=", "==", "!=", "<>", "<", "<=", ">", ">="};
    for (const char* a : accepted)
        if (op == a) return true;
    return Upper(op) == "LIKE";
}

std::optional<std::string> ComandosSQL::OrderDirection(const std::string& orden)
{
    // Trims and folds first, so " desc " gives "DESC"; anything else, the empty string included,
    // gives nullopt.
    const std::string d = Upper(Trim(orden));
    if (d == "ASC" || d == "DESC") return d;
    return std::nullopt;
}

void ComandosSQL::Run(const std::string& text, const std::vector<std::string>& values,
                      RowFormat format)
{
    SQLite::Statement& command = db_.NewCommand(text);
    // Placeholders count from 1, so values[0] goes to the first question mark. All values are
    // bound as text; against a column with numeric affinity SQLite converts them before comparing,
    // otherwise they compare as text.
    for (size_t i = 0; i < values.size(); ++i) command.bind(static_cast<int>(i + 1), values[i]);
    leerDatos = &command;
    // Replaces the previous result before the first step, so a query that fails midway leaves just
    // the rows read up to then.
    lastResult = TableOf(*leerDatos);
    while (leerDatos->executeStep()) {
        // Stored before the log line is built, so a row whose columns do not fit the format still
        // reaches the table.
        lastResult.rows.push_back(RowOf(*leerDatos));
        try {
            // The formats give lines like "1 - Rock - 5" and "1 - a - b - c". Fewer columns than
            // the format needs, or a first column that is not an integer, throws.
            std::string line = std::to_string(ReadInt(*leerDatos, 0));
            if (format == RowFormat::IntTextInt) {
                line += " - " + ReadText(*leerDatos, 1);
                line += " - " + std::to_string(ReadInt(*leerDatos, 2));
            } else {
                for (int c = 1; c <= 3; ++c) line += " - " + ReadText(*leerDatos, c);
            }
            Log::Info(line);
        } catch (const std::exception& e) {
            // The message takes the place of that row's line and reading goes on. Errors from
            // executeStep arise outside this try and end the whole run.
            Log::Info(e.what());
        }
    }
}

bool ComandosSQL::ComandoSelect(const std::string& item, const std::string& tabla)
{
    Validator v(RequireConnection("ComandoSelect"), "ComandoSelect");
    const std::string table = v.Table(tabla);
    const std::string columns = v.SelectList(item);
    // A rejected call leaves lastResult as the previous command left it.
    if (!v.ok()) {
        Log::Error(v.reason());
        return false;
    }
    Run("SELECT " + columns + " FROM " + table, {}, RowFormat::IntTextInt);
    return true;
}

bool ComandosSQL::ComandoWHERE(const std::string& item, const std::string& tabla, const std::string& campo,
                               const std::string& comparador, const std::string& dato)
{
    Validator v(RequireConnection("ComandoWHERE"), "ComandoWHERE");
    const std::string table = v.Table(tabla);
    const std::string columns = v.SelectList(item);
    const std::string column = v.Column(campo);
    const std::string op = v.Operator(comparador);
    if (!v.ok()) {
        Log::Error(v.reason());
        return false;
    }
    // With LIKE, dato is a pattern, so % and _ in it act as wildcards.
    Run("SELECT " + columns + " FROM " + table + " WHERE " + column + " " + op + " ?", {dato},
        RowFormat::IntTextInt);
    return true;
}

bool ComandosSQL::ComandoWHERE_AND(const std::string& item1, const std::string& item2, const std::string& item3,
                                   const std::string& item4, const std::string& tabla, const std::string& campo1,
                                   const std::string& comparador1, const std::string& dato1,
                                   const std::string& campo2, const std::string& comparador2,
                                   const std::string& dato2)
{
    Validator v(RequireConnection("ComandoWHERE_AND"), "ComandoWHERE_AND");
    const std::string table = v.Table(tabla);
    const std::string columns = FourColumns(v, item1, item2, item3, item4);
    const std::string where = Condition(v, campo1, comparador1) + " AND " + Condition(v, campo2, comparador2);
    if (!v.ok()) {
        Log::Error(v.reason());
        return false;
    }
    // dato1 and dato2 follow the order of the two conditions in the text; swapping either side
    // alone would compare the wrong columns.
    Run("SELECT " + columns + " FROM " + table + " WHERE " + where, {dato1, dato2},
        RowFormat::IntTextTextText);
    return true;
}

bool ComandosSQL::ComandoWHERE_AND_ORDER_BY(const std::string& item1, const std::string& item2,
                                            const std::string& item3, const std::string& item4,
                                            const std::string& tabla, const std::string& campo1,
                                            const std::string& comparador1, const std::string& dato1,
                                            const std::string& campo2, const std::string& comparador2,
                                            const std::string& dato2, const std::string& campo3,
                                            const std::string& orden)
{
    Validator v(RequireConnection("ComandoWHERE_AND_ORDER_BY"), "ComandoWHERE_AND_ORDER_BY");
    const std::string table = v.Table(tabla);
    const std::string columns = FourColumns(v, item1, item2, item3, item4);
    const std::string where = Condition(v, campo1, comparador1) + " AND " + Condition(v, campo2, comparador2);
    // The sort column is checked against the table, not the select list, so it need not be one of
    // the four items.
    const std::string orderColumn = v.Column(campo3);
    const std::string order = orderColumn + " " + v.Direction(orden);
    if (!v.ok()) {
        Log::Error(v.reason());
        return false;
    }
    Run("SELECT " + columns + " FROM " + table + " WHERE " + where + " ORDER BY " + order,
        {dato1, dato2}, RowFormat::IntTextTextText);
    return true;
}

bool ComandosSQL::ComandoIN(const std::string& item1, const std::string& item2, const std::string& item3,
                            const std::string& item4, const std::string& tabla, const std::string& campo1,
                            const std::string& dato1, const std::string& dato2)
{
    Validator v(RequireConnection("ComandoIN"), "ComandoIN");
    const std::string table = v.Table(tabla);
    const std::string columns = FourColumns(v, item1, item2, item3, item4);
    const std::string column = v.Column(campo1);
    if (!v.ok()) {
        Log::Error(v.reason());
        return false;
    }
    // Equal values for dato1 and dato2 do not return a row twice, since IN tests membership.
    Run("SELECT " + columns + " FROM " + table + " WHERE " + column + " IN (?, ?)", {dato1, dato2},
        RowFormat::IntTextTextText);
    return true;
}

void ComandosSQL::DELETE()
{
    RequireConnection("DELETE");
    lastResult = {};
    // Created after the connection check, so the close also happens when preparing or running the
    // statement throws.
    CloseAtEnd close(*this);
    SQLite::Statement& command = db_.NewCommand("delete from media_types where MediaTypeId = 11");
    command.exec();
}

int64_t ComandosSQL::FuncCOUNT()
{
    RequireConnection("FuncCOUNT");
    CloseAtEnd close(*this);
    SQLite::Statement& command = db_.NewCommand("SELECT count(*) FROM customers where Country = \"Canada\"");
    int64_t count = 0;
    lastResult = TableOf(command);
    if (command.executeStep()) count = command.getColumn(0).getInt64();
    // The single row is written by hand from count, giving the table the same value that is logged
    // and returned.
    lastResult.rows.push_back({std::to_string(count)});
    Log::Info(std::to_string(count));
    return count;
}

double ComandosSQL::FuncAVG()
{
    RequireConnection("FuncAVG");
    CloseAtEnd close(*this);
    SQLite::Statement& command = db_.NewCommand("select avg (total) from invoices");
    double average = 0.0;
    lastResult = TableOf(command);
    // avg over no rows is NULL, which getDouble reads as 0.0, so an empty invoices table is shown
    // and returned as 0.
    if (command.executeStep()) average = command.getColumn(0).getDouble();
    lastResult.rows.push_back({FormatDouble(average)});
    Log::Info(FormatDouble(average));
    return average;
}

void ComandosSQL::INSERT(const std::string& dato)
{
    RequireConnection("INSERT");
    CloseAtEnd close(*this);
    lastResult = {};
    SQLite::Statement& command = db_.NewCommand("insert into media_types(Name) values(?)");
    // Bound unchanged: quotes in dato are stored as data, and outer spaces are not trimmed.
    command.bind(1, dato);
    command.exec();
}

}  // namespace wl
