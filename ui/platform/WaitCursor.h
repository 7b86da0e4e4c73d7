#pragma once

namespace Platform {

// The hourglass for as long as the object lives.
class WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    // Gives the normal cursor back before the object ends (once).
    void restore();

private:
    bool m_active = true;
};

} // namespace Platform
