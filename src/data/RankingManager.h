#pragma once
#include "data/DatabaseConnection.h"
#include "data/Ranking.h"
#include "platform/core/Component.h"
#include "platform/core/Prefab.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace SQLite {
class Database;
class Statement;
}  // namespace SQLite

namespace wl {

// The legacy score list in RankingDB.sqlite: loads it best first, stores a typed
// name with its score, and trims it to its best limiteRanking scores.
class RankingManager : public Component {
public:
    RankingManager();
    ~RankingManager() override;

    void AbrirDB();
    void CerrarDB();
    Routine CopyDBAndroid();

    void ObtenerRanking();  // reloads rankings, best first
    void InsertarPuntos(const std::string& n, int32_t s);
    void MostrarRanking();
    void BorrarPuntosExtra();

    std::string rutaDB;   // full path of RankingDB.sqlite, worked out at every opening
    std::string conexion; // "URI=file:" + rutaDB
    Prefab puntosTemplate;             // one line of a shown list (set by the scene)
    Transform* puntosPadre = nullptr;  // parent of the shown lines (set by the scene)
    int32_t topRank = 0;               // lines to show (set by the scene)
    int32_t limiteRanking = 0;         // scores kept by the trim (set by the scene)
    std::string nombreDB = "RankingDB.sqlite";
    std::vector<Ranking> rankings;     // as last loaded

private:
    // One operation on its own connection (DatabaseConnection::Operation).
    template <class F> auto Run(F&& body);

    SQLite::Statement* leerDatos = nullptr;  // the statement whose rows are being read
    DatabaseConnection db_;                  // the operation's connection and statement
};

}  // namespace wl
