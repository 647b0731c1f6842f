// The reference the secret rule matcher is checked against: the same rule set, read by Go's
// regexp package, the linear-time engine whose syntax and meaning the rules are written in, and
// Go's own lower-casing for the keywords and stopwords.
//
// Usage: oracle <rules.json> [rule id to leave out]...
// Standard input holds texts, each as its length in bytes on a line and then its bytes. For each
// text one line is written: the id of the first rule with a finding no allowlist excuses, or an
// empty line.
package main

import (
	"bufio"
	"encoding/json"
	"fmt"
	"io"
	"math"
	"os"
	"regexp"
	"strconv"
	"strings"
	"unicode/utf8"
)

type allowlist struct {
	Target     string   `json:"target"`
	RequireAll bool     `json:"requireAll"`
	Regexes    []string `json:"regexes"`
	Stopwords  []string `json:"stopwords"`
	compiled   []*regexp.Regexp
}

type rule struct {
	ID          string      `json:"id"`
	Regex       string      `json:"regex"`
	Keywords    []string    `json:"keywords"`
	Entropy     *float64    `json:"entropy"`
	SecretGroup *int        `json:"secretGroup"`
	Allowlists  []allowlist `json:"allowlists"`
	compiled    *regexp.Regexp
}

type config struct {
	Rules           []rule    `json:"rules"`
	GlobalAllowlist allowlist `json:"globalAllowlist"`
}

// The global allowlist's patterns are one alternation; a rule's own are kept apart.
func (a *allowlist) compile(joined bool) {
	patterns := a.Regexes
	if joined && len(patterns) > 0 {
		patterns = []string{strings.Join(patterns, "|")}
	}
	for _, p := range patterns {
		if re, err := regexp.Compile(p); err == nil {
			a.compiled = append(a.compiled, re)
		}
	}
}

func shannonEntropy(text string) float64 {
	if text == "" {
		return 0
	}
	counts := map[rune]int{}
	for _, r := range text {
		counts[r]++
	}
	n := float64(len(text))
	entropy := 0.0
	for _, c := range counts {
		p := float64(c) / n
		entropy -= p * math.Log2(p)
	}
	return entropy
}

func (a *allowlist) excuses(text string, secret, match [2]int) bool {
	target := text[secret[0]:secret[1]]
	switch a.Target {
	case "match":
		target = text[match[0]:match[1]]
	case "line":
		start := strings.LastIndexByte(text[:match[0]], '\n') + 1
		end := strings.IndexByte(text[match[1]:], '\n')
		if end < 0 {
			end = len(text)
		} else {
			end += match[1]
		}
		target = text[start:end]
	}
	regexHolds := func() bool {
		for _, re := range a.compiled {
			if re.MatchString(target) {
				return true
			}
		}
		return false
	}
	lowerSecret := strings.ToLower(text[secret[0]:secret[1]])
	stopwordHolds := func() bool {
		for _, word := range a.Stopwords {
			if strings.Contains(lowerSecret, word) {
				return true
			}
		}
		return false
	}
	hasRegexes, hasStopwords := len(a.compiled) > 0, len(a.Stopwords) > 0
	if a.RequireAll {
		return (!hasRegexes || regexHolds()) && (!hasStopwords || stopwordHolds())
	}
	return (hasRegexes && regexHolds()) || (hasStopwords && stopwordHolds())
}

func secretOf(r *rule, m []int) [2]int {
	groups := len(m) / 2
	if r.SecretGroup != nil && *r.SecretGroup > 0 {
		g := *r.SecretGroup
		if g < groups && m[2*g] >= 0 {
			return [2]int{m[2*g], m[2*g+1]}
		}
		return [2]int{m[0], m[1]}
	}
	for g := 1; g < groups; g++ {
		if m[2*g] >= 0 && m[2*g+1] > m[2*g] {
			return [2]int{m[2*g], m[2*g+1]}
		}
	}
	return [2]int{m[0], m[1]}
}

func firstFinding(c *config, text string, skipped map[string]bool) string {
	lower := strings.ToLower(text)
	for i := range c.Rules {
		r := &c.Rules[i]
		if skipped[r.ID] || r.compiled == nil {
			continue
		}
		if len(r.Keywords) > 0 {
			present := false
			for _, k := range r.Keywords {
				if strings.Contains(lower, k) {
					present = true
					break
				}
			}
			if !present {
				continue
			}
		}
		for _, m := range r.compiled.FindAllStringSubmatchIndex(text, -1) {
			secret, match := secretOf(r, m), [2]int{m[0], m[1]}
			if r.Entropy != nil && shannonEntropy(text[secret[0]:secret[1]]) <= *r.Entropy {
				continue
			}
			if c.GlobalAllowlist.excuses(text, secret, match) {
				continue
			}
			excused := false
			for j := range r.Allowlists {
				if r.Allowlists[j].excuses(text, secret, match) {
					excused = true
					break
				}
			}
			if !excused {
				return r.ID
			}
		}
	}
	return ""
}

func main() {
	if len(os.Args) < 2 {
		fmt.Fprintln(os.Stderr, "usage: oracle <rules.json> [rule id to leave out]...")
		os.Exit(2)
	}
	data, err := os.ReadFile(os.Args[1])
	if err != nil {
		fmt.Fprintln(os.Stderr, err)
		os.Exit(1)
	}
	var c config
	if err := json.Unmarshal(data, &c); err != nil {
		fmt.Fprintln(os.Stderr, err)
		os.Exit(1)
	}
	for i := range c.Rules {
		r := &c.Rules[i]
		if re, err := regexp.Compile(r.Regex); err == nil {
			r.compiled = re
		} else {
			fmt.Fprintf(os.Stderr, "%s: %v\n", r.ID, err)
		}
		for j := range r.Allowlists {
			r.Allowlists[j].compile(false)
		}
	}
	c.GlobalAllowlist.compile(true)
	skipped := map[string]bool{}
	for _, id := range os.Args[2:] {
		skipped[id] = true
	}

	in := bufio.NewReader(os.Stdin)
	out := bufio.NewWriter(os.Stdout)
	defer out.Flush()
	for {
		header, err := in.ReadString('\n')
		if err == io.EOF && header == "" {
			return
		}
		size, err := strconv.Atoi(strings.TrimSpace(header))
		if err != nil {
			fmt.Fprintln(os.Stderr, "bad length:", header)
			os.Exit(1)
		}
		text := make([]byte, size)
		if _, err := io.ReadFull(in, text); err != nil {
			fmt.Fprintln(os.Stderr, err)
			os.Exit(1)
		}
		if !utf8.Valid(text) {
			fmt.Fprintln(os.Stderr, "text is not UTF-8")
			os.Exit(1)
		}
		fmt.Fprintln(out, firstFinding(&c, string(text), skipped))
	}
}
