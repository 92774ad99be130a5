#include "data/RankingManager.h"

#include "data/BusyRetry.h"
#include "data/SaveFormats.h"

#include "platform/core/AssetReader.h"
#include "platform/core/Log.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <algorithm>

namespace wl {

// Opens the file for one operation and closes reader, command and connection when
// the operation ends, also when it ends by an error.
class RankingManager::Session {
public:
    explicit Session(RankingManager& owner) : owner_(owner) { owner_.AbrirDB(); }
    ~Session() { owner_.CerrarDB(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

private:
    RankingManager& owner_;
};

RankingManager::RankingManager() : file_(nombreDB, ScoreDatabaseFormat()) {}

RankingManager::~RankingManager() = default;

void RankingManager::AbrirDB()
{
    rutaDB = file_.Route();
    conexion = "URI=file:" + rutaDB;
    if (file_.NeedsCopy(rutaDB)) {
        if (isActiveAndEnabled())
            StartCoroutine(CopyDBAndroid());
        else
            file_.StartCopy(rutaDB);
    }
    file_.EnsurePlaced(rutaDB);
    conexionDB = file_.Open(rutaDB);
}

void RankingManager::CerrarDB()
{
    leerDatos = nullptr;
    comandosDB.reset();
    conexionDB.reset();
}

Routine RankingManager::CopyDBAndroid()
{
    auto request = file_.StartCopy(file_.Route());
    // A named awaiter: GCC 12 destroys a temporary one holding a std::function twice.
    WaitUntil transferred{[request] { return request->isDone(); }};
    co_await transferred;
    file_.FinishCopy(*request);
}

void RankingManager::ObtenerRanking()
{
    RetryWhileBusy(nombreDB, [&] {
        rankings.clear();
        Session session(*this);
        comandosDB = std::make_unique<SQLite::Statement>(*conexionDB, "select * from Ranking");
        leerDatos = comandosDB.get();
        while (leerDatos->executeStep()) {
            const int32_t id = leerDatos->getColumn(0).getInt();
            const std::string dateText = leerDatos->getColumn(3).getText("");
            auto date = Ranking::ParseDate(dateText);
            if (!date) Log::Warning("Score " + std::to_string(id) + " has no readable date ('" + dateText + "'); read as the oldest");
            rankings.emplace_back(id, leerDatos->getColumn(1).getText(""), leerDatos->getColumn(2).getInt(),
                                  date.value_or(Ranking::DateTime{}));
        }
    });
    // Stable, so scores stored within the same millisecond keep their insertion order.
    std::stable_sort(rankings.begin(), rankings.end(),
                     [](const Ranking& a, const Ranking& b) { return a.CompareTo(b) < 0; });
}

void RankingManager::InsertarPuntos(const std::string& n, int32_t s)
{
    RetryWhileBusy(nombreDB, [&] {
        Session session(*this);
        comandosDB = std::make_unique<SQLite::Statement>(*conexionDB, "insert into Ranking(Name, Score) values(?, ?)");
        comandosDB->bind(1, n);
        comandosDB->bind(2, s);
        comandosDB->exec();
    });
}

void RankingManager::MostrarRanking() { ObtenerRanking(); }

void RankingManager::BorrarPuntosExtra()
{
    ObtenerRanking();
    const size_t keep = static_cast<size_t>(std::max(limiteRanking, 0));
    if (rankings.size() < keep) return;
    std::reverse(rankings.begin(), rankings.end());  // worst first
    const size_t extra = rankings.size() - keep;
    RetryWhileBusy(nombreDB, [&] {  // deleting a row twice deletes nothing more
        Session session(*this);
        for (size_t i = 0; i < extra; ++i) {
            comandosDB = std::make_unique<SQLite::Statement>(
                *conexionDB, "delete from Ranking where PlayerId = \"" + std::to_string(rankings[i].Id) + "\"");
            comandosDB->exec();
        }
    });
}

}  // namespace wl
