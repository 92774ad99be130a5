#pragma once
#include "platform/core/Component.h"

#include <string>
#include <vector>

namespace wl {

// Body kit, spoiler and wheels of the garage cars: stores each choice under the
// car's tuning key and shows it by activating one part object per list.
class BodyTuning : public Component {
public:
    // One car's alternative parts on its garage model, indexed by car number.
    struct Cars {
        std::string name;
        std::vector<GameObject*> Kits;
        std::vector<GameObject*> Spoilers;
        std::vector<GameObject*> Wheels;
    };

    void SetCarSelected(int car);
    void LoadBodyTuning();
    void SetKit(int kit);
    void SetSpoiler(int spo);
    void SetWheels(int whe);

    std::vector<Cars> CarList;
    int CarSelected = 0;
    int KitSelected = 0;
    int SpoilerSelected = 0;
    int WheelsSelected = 0;

private:
    const Cars* SelectedCar() const;
    // Stores index under key when the car's list offers it; logs and skips otherwise.
    void StoreChoice(const std::string& key, int index, const std::vector<GameObject*> Cars::*list,
                     const char* what);
};

// Shows `index` of a list of alternatives: every other object inactive. An index
// outside the list shows part 0 and says so in the debug log.
int ShowOnePart(const std::vector<GameObject*>& parts, int index, const std::string& what);

}  // namespace wl
