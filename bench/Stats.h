/*
 * Collects the values of repeated runs and works out their median, lowest and highest anew at each
 * call, all three being 0 while there are no values.
 */
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

// Figures of repeated runs: the median and the spread.
class CSamples {
public:
    void Add(double value) { m_values.push_back(value); }
    bool Empty() const { return m_values.empty(); }
    double Median() const {
        // A copy is sorted, so the values keep the order they were added in.
        std::vector<double> sorted = m_values;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t n = sorted.size();
        if (n == 0)
            return 0;
        // The values 1, 2, 9 give 2; 1, 2, 4, 9 give (2 + 4) / 2 = 3. The empty case has to leave
        // first, as n / 2 - 1 would wrap.
        return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
    double Min() const {
        return m_values.empty() ? 0 : *std::min_element(m_values.begin(), m_values.end());
    }
    double Max() const {
        return m_values.empty() ? 0 : *std::max_element(m_values.begin(), m_values.end());
    }
    // "0.612 s (0.598-0.640)"
    std::string Text(const char* unit, int decimals = 3) const {
        char text[96];
        std::snprintf(text, sizeof text, "%.*f %s (%.*f-%.*f)", decimals, Median(), unit, decimals,
                      Min(), decimals, Max());
        return text;
    }

private:
    std::vector<double> m_values;
};
