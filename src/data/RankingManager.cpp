/*
 * Loads, extends and trims the score table through short database operations. Run hands each SQL
 * body to the connection together with the steps that open and close it, so callers needn't open
 * the database first. Trimming starts with a fresh load, because it picks the rows to delete from
 * the sorted list in memory.
 */
#include "data/RankingManager.h"

#include "data/SaveFormats.h"

#include "platform/core/Log.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <algorithm>

namespace wl {

template <class F>
auto RankingManager::Run(F&& body)
{
    return db_.Operation([this] { AbrirDB(); }, [this] { CerrarDB(); }, std::forward<F>(body));
}

// Members are initialised in declaration order, so nombreDB must stay declared before db_, which
// takes its value here.
RankingManager::RankingManager() : db_(nombreDB, ScoreDatabaseFormat()) {}

RankingManager::~RankingManager() = default;

void RankingManager::AbrirDB()
{
    rutaDB = db_.Route();
    conexion = "URI=file:" + rutaDB;
    db_.Open(this);
}

void RankingManager::CerrarDB()
{
    // leerDatos only borrows a statement from db_, so it is cleared before the connection goes.
    leerDatos = nullptr;
    db_.Close();
}

Routine RankingManager::CopyDBAndroid() { return db_.CopyFromPackage(); }

void RankingManager::ObtenerRanking()
{
    Run([&] {
        // Cleared inside the body, so running it again doesn't append the rows twice.
        rankings.clear();
        // The columns are read by position below: id, name, score, date.
        leerDatos = &db_.NewCommand("select * from Ranking");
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
    Run([&] {
        auto& insert = db_.NewCommand("insert into Ranking(Name, Score) values(?, ?)");
        insert.bind(1, n);
        insert.bind(2, s);
        insert.exec();
    });
}

void RankingManager::MostrarRanking() { ObtenerRanking(); }

void RankingManager::BorrarPuntosExtra()
{
    ObtenerRanking();
    // A negative limit counts as 0, which deletes every score.
    const size_t keep = static_cast<size_t>(std::max(limiteRanking, 0));
    if (rankings.size() < keep) return;
    std::reverse(rankings.begin(), rankings.end());  // worst first
    // With 12 rows and a limit of 10, extra is 2, and entries 0 and 1 are the two worst.
    const size_t extra = rankings.size() - keep;
    Run([&] {  // deleting a row twice deletes nothing more
        for (size_t i = 0; i < extra; ++i)
            db_.NewCommand("delete from Ranking where PlayerId = \"" + std::to_string(rankings[i].Id) + "\"").exec();
    });
}

}  // namespace wl
