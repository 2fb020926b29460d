/*
 * Fills two maps, systems and effects, from XML files and looks entries up by name. LoadParticles
 * must run before an effect file without a version attribute, because LoadEffects then copies the
 * named systems into its emitters as it reads them. Later changes to a system do not reach those
 * copies. Both loaders stop at the per-file limit and keep what they have read so far.
 */
#include "engine/ParticleLibrary.h"

#include <tinyxml.h>

#include "foundation/XmlFile.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "foundation/Values.h"

namespace {

// The device made after these files were read still gets the shared mesh.
void ConnectRenderDevice()
{
    // Set before the file is opened, so the hook is in place even when the load fails.
    renderDevice.afterCreate = &CreateParticleVertexBuffer;
}

void LogLeftOut(const std::string& path)
{
    LogError(path + ": систем частиц больше " + std::to_string(ParticleLibrary::kMaxSystemsPerFile) +
             ", лишние не читаются");
}

}  // namespace

void ParticleLibrary::LoadParticles(const std::string& path)
{
    ConnectRenderDevice();
    TiXmlDocument doc;
    if (!LoadXmlFile(doc, path))
        return;
    const TiXmlElement* root = doc.RootElement();
    if (!root)
        return;
    int count = 0;
    for (const TiXmlElement* element = root->FirstChildElement("ParticleSystem"); element;
         element = element->NextSiblingElement("ParticleSystem")) {
        const char* name = element->Attribute("name");
        if (!name)
            continue;
        // The count is compared before it grows: systems 1 to 256 are read, and the 257th named
        // one is logged and ends the reading. Elements without a name do not count.
        if (count++ == kMaxSystemsPerFile) {
            LogLeftOut(path);
            return;
        }
        systems[name].Load(element, path);
    }
}

void ParticleLibrary::LoadEffects(const std::string& path)
{
    ConnectRenderDevice();
    TiXmlDocument doc;
    if (!LoadXmlFile(doc, path))
        return;
    const TiXmlElement* root = doc.RootElement();
    if (!root)
        return;
    const bool complete = root->Attribute("version") != nullptr;
    int count = 0;
    for (const TiXmlElement* element = root->FirstChildElement("Effect"); element;
         element = element->NextSiblingElement("Effect")) {
        const char* name = element->Attribute("name");
        if (!name)
            continue;
        // Tested before the lookup so that a full file does not leave an empty effect behind under
        // a new name. An Effect without systems still passes.
        if (count == kMaxSystemsPerFile && element->FirstChildElement("ParticleSystem")) {
            LogLeftOut(path);
            return;
        }
        // A name that is already known keeps its emitters and gets the new ones added after them,
        // so loading the same file twice doubles the effect.
        auto found = effects.find(name);
        if (found == effects.end()) {
            found = effects.emplace(name, ParticleEffect()).first;
            found->second.name = name;
        }
        ParticleEffect& effect = found->second;
        bool full = false;
        for (const TiXmlElement* system = element->FirstChildElement("ParticleSystem"); system;
             system = system->NextSiblingElement("ParticleSystem")) {
            // Leaves only the inner loop: selfEnding must still be worked out for the emitters
            // this effect did get.
            if (count == kMaxSystemsPerFile) {
                full = true;
                break;
            }
            ++count;
            effect.emitters.emplace_back();
            if (complete) {
                effect.emitters.back().Load(system, path);
            } else if (const char* systemName = system->Attribute("name")) {
                // Copied before the reference into the vector is taken again:
                // the lookup may add an entry to the systems, never to emitters.
                ParticleEmitter copy = GetParticleSystem(systemName);
                effect.emitters.back() = std::move(copy);
            }
            // Read after the system is loaded or copied, since the copy replaces the whole emitter
            // and would wipe out these three settings.
            ParticleEmitter& emitter = effect.emitters.back();
            XmlReadBool(system, "needStartDeadCounter", emitter.needStartDeadCounter);
            ReadFloatAttribute(system, "deadCountTime", emitter.deadCountTime);
            ReadFloatAttribute(system, "bornTime", emitter.bornTime);
        }
        // Goes over the whole effect, including emitters from earlier files; one emitter without
        // the counter makes it false. ParticleEffect::Finish reports an error when this is true.
        bool selfEnding = true;
        for (const ParticleEmitter& emitter : effect.emitters)
            selfEnding = selfEnding && emitter.needStartDeadCounter;
        effect.selfEnding = selfEnding;
        if (full) {
            LogLeftOut(path);
            return;
        }
    }
}

ParticleEmitter& ParticleLibrary::GetParticleSystem(const std::string& name)
{
    auto it = systems.find(name);
    if (it != systems.end())
        return it->second;
    ShowErrorBox("Система частиц не найдена", "Система частиц " + name + " не найдена!");
    // The map creates the empty entry here, so the next request for this name finds it and shows
    // no box. References into a std::map stay valid while other entries are added, but not past
    // Clear.
    return systems[name];
}

ParticleEffect& ParticleLibrary::GetEffect(const std::string& name)
{
    auto it = effects.find(name);
    if (it != effects.end())
        return it->second;
    ShowErrorBox("Эффект не найден", "Эффект " + name + " не найден!");
    ParticleEffect& effect = effects[name];
    effect.name = name;
    return effect;
}

void ParticleLibrary::Clear()
{
    systems.clear();
    effects.clear();
}
