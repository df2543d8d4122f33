#pragma once
// The waits between attempts to reach the server again: the first wait, doubled after every
// failed attempt up to the longest; a first wait of 0 means no attempts at all.
class Backoff
{
public:
    Backoff(int firstMs = 0, int maxMs = 0) { setDelays(firstMs, maxMs); }

    void setDelays(int firstMs, int maxMs);
    bool enabled() const { return m_firstMs > 0; }
    int firstMs() const { return m_firstMs; }
    int maxMs() const { return m_maxMs; }
    // The wait before the next attempt; each call doubles the one after it.
    int nextDelayMs();
    // An attempt succeeded: the next failure waits the first delay again.
    void reset() { m_nextMs = m_firstMs; }

private:
    int m_firstMs = 0;
    int m_maxMs = 0;
    int m_nextMs = 0;
};
