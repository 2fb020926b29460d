#pragma once
// Textures, fonts, sounds and animations by id in named groups. This first
// cut holds only what start-up and shutdown call; it grows here.

class ResourceManager {
public:
    virtual ~ResourceManager() = default;
    // At shutdown: releases and deletes every texture the manager holds.
    void ReleaseAll();
};

extern ResourceManager resourceManager;

// Brackets slow one-off work (uploads, releases, display-mode changes) so
// that its time is left out of the next frame's time step.
class LoadTimeScope {
public:
    LoadTimeScope();
    ~LoadTimeScope();
    LoadTimeScope(const LoadTimeScope&) = delete;
    LoadTimeScope& operator=(const LoadTimeScope&) = delete;
};
