/*
 * Hands out growing waits: delays 1000 and 5000 give 1000, 2000, 4000, 5000, 5000.
 */
#include "msgclient/backoff.h"

#include <algorithm>

void Backoff::setDelays(int firstMs, int maxMs)
{
    m_firstMs = std::max(0, firstMs);
    m_maxMs = std::max(m_firstMs, maxMs);
    m_nextMs = m_firstMs;
}

int Backoff::nextDelayMs()
{
    const int delay = m_nextMs;
    // Comparing with half the maximum first keeps the doubling from overflowing.
    m_nextMs = m_nextMs > m_maxMs / 2 ? m_maxMs : m_nextMs * 2;
    return delay;
}
