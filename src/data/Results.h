#pragma once
#include <cstdint>
#include <string>

namespace wl {

// One stored race result (table results), with the names of its track and car.
class Results {
public:
    Results(int32_t id, int32_t userId, int32_t trackId, int32_t carId, int32_t timeRemaining, int32_t health,
            int32_t destroyedCars, std::string trackName, std::string carName)
        : Id(id), UserId(userId), TrackId(trackId), CarId(carId), TimeRemaining(timeRemaining), Health(health),
          DestroyedCars(destroyedCars), TrackName(std::move(trackName)), CarName(std::move(carName))
    {
    }

    // Best first: -1 when this result sorts before other (more time left, or the
    // same time and older), 1 when after, 0 for the same place.
    int CompareTo(const Results& other) const;

    int32_t Id;             // row id; lower is older
    int32_t UserId;         // always 1
    int32_t TrackId;
    int32_t CarId;
    int32_t TimeRemaining;  // s left on the race clock at the finish
    int32_t Health;         // %, 0 to 100
    int32_t DestroyedCars;  // opponents destroyed
    std::string TrackName;
    std::string CarName;
};

}  // namespace wl
