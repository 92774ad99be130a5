/*
 * Applies a body or neon texture to the selected car's material and keeps its list index in the
 * settings under a key for that car. Selecting a car first switches the materials and then loads
 * the stored choices onto them. Lookups go through Pick, so an index outside its list changes
 * neither material nor settings.
 */
#include "garage/PaintTuning.h"

#include "data/SettingsKeys.h"
#include "platform/core/Log.h"
#include "platform/core/Require.h"
#include "platform/core/Settings.h"
#include "platform/render/Material.h"

namespace wl {

std::shared_ptr<Texture> PaintTuning::Pick(const std::vector<std::shared_ptr<Texture>>& list, int index,
                                           const char* what)
{
    if (index < 0 || index >= static_cast<int>(list.size())) {
        Log::Warning(std::string("PaintTuning: no ") + what + " " + std::to_string(index));
        return nullptr;
    }
    return list[static_cast<size_t>(index)];
}

void PaintTuning::SetCarSelected(int car)
{
    CarSelected = car;
    const auto index = static_cast<size_t>(car);
    // A list without an entry for this car leaves the current material in place, so a scene with a
    // single material can leave the list empty.
    if (car >= 0 && index < CarMaterials.size()) CarMaterial = CarMaterials[index];
    if (car >= 0 && index < NeonMaterials.size()) NeonMaterial = NeonMaterials[index];
    LoadPaint();
}

void PaintTuning::LoadPaint()
{
    // A stored index this list doesn't offer (stale or foreign data) shows entry 0.
    auto stored = [](const std::string& key, size_t count) {
        const int v = Settings::GetInt(key, 0);
        // With 5 paints a stored 7 becomes 0; with none the result is also 0, which Pick then
        // refuses, leaving the material alone.
        return v >= 0 && v < static_cast<int>(count) ? v : 0;
    };
    if (auto paint = Pick(Colors, stored(SettingsKeys::BodyPaint(CarSelected), Colors.size()), "paint"))
        Require(CarMaterial.get(), "PaintTuning.CarMaterial").SetTexture("_MainTex", paint);
    if (auto neon = Pick(NeonColors, stored(SettingsKeys::NeonColor(CarSelected), NeonColors.size()), "neon colour"))
        Require(NeonMaterial.get(), "PaintTuning.NeonMaterial").SetTexture("_ShadowTex", neon);
}

void PaintTuning::SetPaint(int paint)
{
    auto texture = Pick(Colors, paint, "paint");
    if (!texture) return;
    Require(CarMaterial.get(), "PaintTuning.CarMaterial").SetTexture("_MainTex", texture);
    // Reached only with an index that Pick accepted, so this setter stores no value outside the
    // list.
    Settings::SetInt(SettingsKeys::BodyPaint(CarSelected), paint);
}

void PaintTuning::SetNeonPaint(int neon)
{
    auto texture = Pick(NeonColors, neon, "neon colour");
    if (!texture) return;
    Require(NeonMaterial.get(), "PaintTuning.NeonMaterial").SetTexture("_ShadowTex", texture);
    Settings::SetInt(SettingsKeys::NeonColor(CarSelected), neon);
}

}  // namespace wl
