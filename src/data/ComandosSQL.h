#pragma once
#include "data/DatabaseConnection.h"
#include "platform/core/Component.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace SQLite {
class Database;
class Statement;
}  // namespace SQLite

namespace wl {

// An SQL console over the sample music-store database StreamingAssets/chinook.db:
// query builders and fixed statements that write what they read to the debug log.
// Table and column names given to the builders must name a table of the open
// database and its columns; operators and directions come from a fixed list; values
// are bound as parameters. A builder given anything else logs why and runs nothing.
// On start it opens the database and deletes media type 11.
class ComandosSQL : public Component {
public:
    ComandosSQL();
    ~ComandosSQL() override;

    void Start() override;

    void AbrirDB();
    void CerrarDB();
    bool connectionOpen() const { return db_.isOpen(); }

    // Builders: run on the open connection and leave it (and the command) open.
    // Each returns false when it rejected its arguments and ran nothing.
    // item: one column, several separated by commas, or *.
    bool ComandoSelect(const std::string& item, const std::string& tabla);
    bool ComandoWHERE(const std::string& item, const std::string& tabla, const std::string& campo,
                      const std::string& comparador, const std::string& dato);
    bool ComandoWHERE_AND(const std::string& item1, const std::string& item2, const std::string& item3,
                          const std::string& item4, const std::string& tabla, const std::string& campo1,
                          const std::string& comparador1, const std::string& dato1, const std::string& campo2,
                          const std::string& comparador2, const std::string& dato2);
    bool ComandoWHERE_AND_ORDER_BY(const std::string& item1, const std::string& item2, const std::string& item3,
                                   const std::string& item4, const std::string& tabla, const std::string& campo1,
                                   const std::string& comparador1, const std::string& dato1,
                                   const std::string& campo2, const std::string& comparador2,
                                   const std::string& dato2, const std::string& campo3, const std::string& orden);
    bool ComandoIN(const std::string& item1, const std::string& item2, const std::string& item3,
                   const std::string& item4, const std::string& tabla, const std::string& campo1,
                   const std::string& dato1, const std::string& dato2);

    // Fixed statements: run on the open connection, then close it.
    void DELETE();
    int64_t FuncCOUNT();
    double FuncAVG();
    void INSERT(const std::string& dato);

    // The comparison operators and order directions the builders accept.
    static bool IsComparisonOperator(const std::string& op);
    static std::optional<std::string> OrderDirection(const std::string& orden);  // "ASC"/"DESC"

    // The rows the last command read, for a table on screen: column names as the
    // query gives them and every cell as text (NULL as ""). Emptied by every command.
    struct ResultTable {
        std::vector<std::string> columns;
        std::vector<std::vector<std::string>> rows;
    };
    ResultTable lastResult;

    std::string rutaDB;    // path of the sample database
    std::string conexion;  // "URI=file:" + rutaDB
    std::string nombreDB = "chinook.db";

private:
    class Validator;
    enum class RowFormat { IntTextInt, IntTextTextText };
    class CloseAtEnd;
    void Run(const std::string& text, const std::vector<std::string>& values, RowFormat format);
    SQLite::Database& RequireConnection(const char* operation);

    SQLite::Statement* leerDatos = nullptr;  // the statement whose rows are being read
    DatabaseConnection db_;                  // the open connection and the last command
};

}  // namespace wl
