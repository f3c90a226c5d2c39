#!/usr/bin/env bash
# Synthesises every clip of the sound table into assets/audio/<address>.wav (mono, 22050 Hz, 16-bit PCM).
# Needs sox. Re-run after changing a sound; the build does not run this, the generated files are committed.
# Every clip is normalised to a peak just below full scale; the table's volume column sets the mix.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
out=$(cd "$here/../.." && pwd)/audio
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

RATE=22050
# Intermediate files are float so that mixing never clips before the final normalisation.
tmp=(-r "$RATE" -c 1 -b 32 -e floating-point)
final=(-r "$RATE" -c 1 -b 16 -e signed-integer)

# Frequency of a MIDI note number.
hz() { awk -v m="$1" 'BEGIN { printf "%.3f", 440 * 2 ^ ((m - 69) / 12) }'; }
# Seconds of a sample count.
secs() { awk -v n="$1" -v r="$RATE" 'BEGIN { printf "%.6f", n / r }'; }
# Arithmetic on decimals.
calc() { awk "BEGIN { printf \"%.6f\", $1 }"; }

# syn FILE EFFECTS...: a synthesised intermediate file. Each tone of a synth gets its own channel (mix
# them with remix -), and the synth is turned down before the first effect so that filters and mixes
# keep headroom; sox works in fixed point and would clip above full scale.
syn() {
  local f=$1
  shift
  local args=() tones=0 inserted=0 a
  for a in "$@"; do
    if ((!inserted)) && [[ $a =~ ^(remix|lowpass|highpass|bandpass|fade|tremolo|overdrive|pad|equalizer|phaser|echo|reverb|trim|gain)$ ]]; then
      if [[ $1 == synth ]]; then args+=(gain -10); fi
      inserted=1
    fi
    if ((!inserted)) && [[ $a =~ ^(sine|square|triangle|sawtooth|whitenoise|pinknoise|brownnoise)$ ]]; then
      tones=$((tones + 1))
    fi
    args+=("$a")
  done
  if ((!inserted)) && [[ $1 == synth ]]; then args+=(gain -10); fi
  sox -R -r "$RATE" -c "$((tones > 0 ? tones : 1))" -n "${tmp[@]}" "$f" "${args[@]}"
}

# fx IN OUT EFFECTS...: an intermediate file put through effects.
fx() {
  local in=$1 o=$2
  shift 2
  sox -R "$in" "${tmp[@]}" "$o" "$@"
}

# mix OUT GAIN1 FILE1 GAIN2 FILE2 ...: the files summed with the given linear gains (halved for headroom),
# as long as the longest.
mix() {
  local o=$1
  shift
  local args=()
  while (($#)); do
    args+=(-v "$(calc "$1 * 0.5")" "$2")
    shift 2
  done
  if ((${#args[@]} == 2)); then
    sox -R "${args[@]}" "${tmp[@]}" "$o"
  else
    sox -R -m "${args[@]}" "${tmp[@]}" "$o"
  fi
}

# delayed IN OUT SECONDS: the file started later.
delayed() { fx "$1" "$2" pad "$3" 0; }

# finish ADDRESS FILE [PEAK_DB]: the clip written to assets/audio/ADDRESS.wav, normalised to the peak.
finish() {
  local address=$1 src=$2 peak=${3:--1}
  mkdir -p "$(dirname "$out/$address.wav")"
  sox -R "$src" "${final[@]}" "$out/$address.wav" gain -n "$peak"
}

# seamless IN OUT LENGTH OVERLAP: a loop of LENGTH seconds whose end flows into its start; the audio just
# past LENGTH is faded out over the first OVERLAP seconds while the start fades in. IN must last
# LENGTH + OVERLAP seconds.
seamless() {
  local in=$1 o=$2 len=$3 x=$4
  fx "$in" "$work/sl_a.wav" trim 0 "$len" fade t "$x"
  fx "$in" "$work/sl_b.wav" trim "$len" "$x" fade t 0 -0 "$x"
  mix "$o" 1 "$work/sl_a.wav" 1 "$work/sl_b.wav"
}

# arp OUT WAVE STEP RING MIDI...: notes started STEP seconds apart, each ringing RING seconds.
arp() {
  local o=$1 wave=$2 step=$3 ring=$4
  shift 4
  local i=0 parts=() m f
  for m in "$@"; do
    f="$work/arp_$i.wav"
    syn "$f" synth "$ring" "$wave" "$(hz "$m")" "$wave" "$(hz $((m + 12)))" remix - \
      fade l 0.004 -0 "$(calc "$ring * 0.95")" pad "$(calc "$i * $step")" 0
    parts+=(1 "$f")
    i=$((i + 1))
  done
  mix "$o" "${parts[@]}"
}

# ---------------------------------------------------------------------------------------------------
# Interface blips

ui() {
  syn "$work/click.wav" synth 0.05 sine 2000/1300 fade h 0.002 -0 0.045
  finish Audio/Sfx/click "$work/click.wav" -2

  syn "$work/press_a.wav" synth 0.07 sine 1100/700 fade h 0.002 -0 0.065
  syn "$work/press_b.wav" synth 0.07 triangle 550:350 fade h 0.002 -0 0.06
  mix "$work/press.wav" 1 "$work/press_a.wav" 0.4 "$work/press_b.wav"
  finish Audio/Sfx/press "$work/press.wav" -2

  syn "$work/po_a.wav" synth 0.16 sine 420/980 fade h 0.01 -0 0.08
  syn "$work/po_b.wav" synth 0.16 triangle 840/1960 fade h 0.01 -0 0.08
  mix "$work/po.wav" 1 "$work/po_a.wav" 0.25 "$work/po_b.wav"
  finish Audio/Sfx/popup_open "$work/po.wav" -2

  syn "$work/pc_a.wav" synth 0.14 sine 900/380 fade h 0.005 -0 0.08
  syn "$work/pc_b.wav" synth 0.14 triangle 1800:760 fade h 0.005 -0 0.08
  mix "$work/pc.wav" 1 "$work/pc_a.wav" 0.25 "$work/pc_b.wav"
  finish Audio/Sfx/popup_close "$work/pc.wav" -2

  syn "$work/sw_a.wav" synth 0.24 pinknoise highpass 900 lowpass 5000 fade q 0.1 -0 0.13
  syn "$work/sw_b.wav" synth 0.24 sine 500/1500 fade q 0.1 -0 0.13
  mix "$work/sw.wav" 1 "$work/sw_a.wav" 0.15 "$work/sw_b.wav"
  finish Audio/Sfx/swipe "$work/sw.wav" -2

  # A card turning: two soft flicks and a little chime.
  syn "$work/lf_n.wav" synth 0.05 pinknoise highpass 1500 fade h 0.002 -0 0.045
  delayed "$work/lf_n.wav" "$work/lf_n2.wav" 0.09
  arp "$work/lf_c.wav" sine 0.06 0.3 84 91
  delayed "$work/lf_c.wav" "$work/lf_c2.wav" 0.14
  mix "$work/lf.wav" 1 "$work/lf_n.wav" 0.8 "$work/lf_n2.wav" 0.5 "$work/lf_c2.wav"
  finish Audio/Sfx/lottery_flip "$work/lf.wav" -2
}

# ---------------------------------------------------------------------------------------------------
# Rewards and fanfares: bright rising arpeggios

rewards() {
  syn "$work/coin_a.wav" synth 0.07 square "$(hz 83)" lowpass 6000 fade h 0.002 -0 0.01
  syn "$work/coin_b.wav" synth 0.32 square "$(hz 88)" lowpass 6000 fade l 0.002 -0 0.3 pad 0.07 0
  mix "$work/coin.wav" 1 "$work/coin_a.wav" 1 "$work/coin_b.wav"
  finish Audio/Sfx/coin_pickup "$work/coin.wav"

  arp "$work/gem_a.wav" sine 0.045 0.35 88 92 95 100
  fx "$work/gem_a.wav" "$work/gem.wav" pad 0 0.2 echo 0.8 0.7 90 0.35
  finish Audio/Sfx/gem_pickup "$work/gem.wav"

  syn "$work/cf_a.wav" synth 0.12 sine 900/2400 fade h 0.005 -0 0.05
  arp "$work/cf_b.wav" triangle 0.04 0.2 84 88 91
  delayed "$work/cf_b.wav" "$work/cf_b2.wav" 0.08
  mix "$work/cf.wav" 0.6 "$work/cf_a.wav" 1 "$work/cf_b2.wav"
  finish Audio/Sfx/currency_fly "$work/cf.wav"

  arp "$work/mt_a.wav" triangle 0.07 0.45 84 91 96
  syn "$work/mt_n.wav" synth 0.4 whitenoise highpass 7000 fade l 0.002 -0 0.38 pad 0.14 0
  mix "$work/mt.wav" 1 "$work/mt_a.wav" 0.12 "$work/mt_n.wav"
  finish Audio/Sfx/money_tip "$work/mt.wav"

  arp "$work/rw_a.wav" triangle 0.08 0.5 72 76 79 84 88
  fx "$work/rw_a.wav" "$work/rw.wav" pad 0 0.3 reverb 40 50 60
  finish Audio/Sfx/reward "$work/rw.wav"

  arp "$work/lu_a.wav" square 0.07 0.3 67 72 76 79
  syn "$work/lu_b.wav" synth 0.9 triangle "$(hz 84)" triangle "$(hz 88)" triangle "$(hz 91)" remix - \
    tremolo 7 30 fade h 0.01 -0 0.7 pad 0.28 0
  mix "$work/lu_c.wav" 0.35 "$work/lu_a.wav" 1 "$work/lu_b.wav"
  fx "$work/lu_c.wav" "$work/lu.wav" lowpass 7000 pad 0 0.3 reverb 40 50 60
  finish Audio/Sfx/level_up "$work/lu.wav"

  syn "$work/ul_k.wav" synth 0.03 whitenoise bandpass 3000 2q fade h 0.001 -0 0.028
  arp "$work/ul_a.wav" triangle 0.06 0.4 74 78 81 86
  delayed "$work/ul_a.wav" "$work/ul_a2.wav" 0.08
  mix "$work/ul.wav" 0.8 "$work/ul_k.wav" 1 "$work/ul_a2.wav"
  finish Audio/Sfx/unlock "$work/ul.wav"

  arp "$work/si_a.wav" sine 0.09 0.5 77 81 84 89
  fx "$work/si_a.wav" "$work/si.wav" pad 0 0.2 reverb 40 50 60
  finish Audio/Sfx/signin "$work/si.wav"

  arp "$work/tc_a.wav" triangle 0.12 0.6 72 79 88
  fx "$work/tc_a.wav" "$work/tc.wav" pad 0 0.2 reverb 30 50 50
  finish Audio/Sfx/task_complete "$work/tc.wav"

  # Fanfare: three quick calls and a held major chord.
  local note=0.11
  syn "$work/vi_1.wav" synth "$note" sawtooth "$(hz 72)" lowpass 3000 fade h 0.005 -0 0.03
  delayed "$work/vi_1.wav" "$work/vi_2.wav" 0.13
  delayed "$work/vi_1.wav" "$work/vi_3.wav" 0.26
  syn "$work/vi_4.wav" synth 1.2 sawtooth "$(hz 72)" sawtooth "$(hz 76)" sawtooth "$(hz 79)" sawtooth "$(hz 84)" \
    remix - lowpass 3500 tremolo 6 15 fade h 0.02 -0 0.6 pad 0.4 0
  syn "$work/vi_5.wav" synth 0.3 sawtooth "$(hz 48)" lowpass 800 fade h 0.005 -0 0.2 pad 0.4 0
  mix "$work/vi_m.wav" 0.8 "$work/vi_1.wav" 0.8 "$work/vi_2.wav" 0.8 "$work/vi_3.wav" 1 "$work/vi_4.wav" 0.7 "$work/vi_5.wav"
  fx "$work/vi_m.wav" "$work/vi.wav" pad 0 0.3 reverb 50 50 70
  finish Audio/Sfx/victory "$work/vi.wav"

  arp "$work/fi_a.wav" square 0.06 0.35 79 84 88 91 96
  fx "$work/fi_a.wav" "$work/fi_b.wav" lowpass 6000
  syn "$work/fi_n.wav" synth 0.6 pinknoise highpass 3000 fade q 0.05 -0 0.5
  mix "$work/fi_m.wav" 1 "$work/fi_b.wav" 0.15 "$work/fi_n.wav"
  fx "$work/fi_m.wav" "$work/fi.wav" pad 0 0.2 reverb 30 50 50
  finish Audio/Sfx/finish "$work/fi.wav"

  syn "$work/cd.wav" synth 0.2 sine "$(hz 81)" sine "$(hz 93)" remix - fade h 0.005 -0 0.08
  finish Audio/Sfx/countdown "$work/cd.wav" -3

  syn "$work/rs_a.wav" synth 0.6 sine "$(hz 93)" sine "$(hz 105)" remix - fade h 0.005 -0 0.3
  syn "$work/rs_b.wav" synth 0.6 square "$(hz 81)" lowpass 3000 fade h 0.005 -0 0.3
  mix "$work/rs.wav" 1 "$work/rs_a.wav" 0.3 "$work/rs_b.wav"
  finish Audio/Sfx/race_start "$work/rs.wav" -3

  # Two-tone alert, twice.
  syn "$work/ut_a.wav" synth 0.12 square "$(hz 83)" lowpass 4000 fade h 0.004 -0 0.03
  syn "$work/ut_b.wav" synth 0.12 square "$(hz 78)" lowpass 4000 fade h 0.004 -0 0.03 pad 0.14 0
  mix "$work/ut_1.wav" 1 "$work/ut_a.wav" 1 "$work/ut_b.wav"
  delayed "$work/ut_1.wav" "$work/ut_2.wav" 0.36
  mix "$work/ut.wav" 1 "$work/ut_1.wav" 1 "$work/ut_2.wav"
  finish Audio/Sfx/urgent_task "$work/ut.wav" -5

  syn "$work/he_a.wav" synth 0.8 sine 500/1100 sine 750/1650 remix - tremolo 12 40 fade h 0.1 -0 0.4
  arp "$work/he_b.wav" sine 0.1 0.4 81 85 88
  delayed "$work/he_b.wav" "$work/he_b2.wav" 0.2
  mix "$work/he_m.wav" 0.6 "$work/he_a.wav" 1 "$work/he_b2.wav"
  fx "$work/he_m.wav" "$work/he.wav" pad 0 0.2 reverb 40 50 60
  finish Audio/Sfx/heal "$work/he.wav"

  syn "$work/so_a.wav" synth 0.6 sawtooth 200/800 sawtooth 203/808 remix - lowpass 2500 \
    fade q 0.05 -0 0.3 phaser 0.8 0.74 3 0.4 0.5 -t
  syn "$work/so_b.wav" synth 0.5 sine "$(hz 88)" fade l 0.01 -0 0.45 pad 0.25 0
  mix "$work/so.wav" 0.8 "$work/so_a.wav" 0.5 "$work/so_b.wav"
  finish Audio/Sfx/shield_on "$work/so.wav"
}

# ---------------------------------------------------------------------------------------------------
# Impacts: noise bursts with a fast decay

impacts() {
  syn "$work/hit_n.wav" synth 0.16 pinknoise lowpass 3500 fade l 0.001 -0 0.15
  syn "$work/hit_t.wav" synth 0.16 sine 160/55 fade l 0.001 -0 0.15
  mix "$work/hit.wav" 0.8 "$work/hit_n.wav" 1 "$work/hit_t.wav"
  finish Audio/Sfx/hit "$work/hit.wav"

  syn "$work/ex_n.wav" synth 1.6 brownnoise lowpass 900 overdrive 8 fade l 0.003 -0 1.55
  syn "$work/ex_c.wav" synth 0.3 whitenoise lowpass 4000 fade l 0.001 -0 0.29
  syn "$work/ex_t.wav" synth 0.7 sine 90/28 fade l 0.002 -0 0.68
  mix "$work/ex_m.wav" 1 "$work/ex_n.wav" 0.5 "$work/ex_c.wav" 1 "$work/ex_t.wav"
  fx "$work/ex_m.wav" "$work/ex.wav" pad 0 0.3 reverb 50 60 80
  finish Audio/Sfx/explosion "$work/ex.wav"

  syn "$work/cc_n.wav" synth 0.7 whitenoise lowpass 5000 fade l 0.001 -0 0.68
  syn "$work/cc_b.wav" synth 0.5 brownnoise lowpass 600 fade l 0.001 -0 0.48
  syn "$work/cc_m.wav" synth 0.9 square 311 square 467 square 733 remix - lowpass 3000 fade l 0.001 -0 0.88
  syn "$work/cc_r.wav" synth 0.2 pinknoise bandpass 2500 3q fade l 0.001 -0 0.19 pad 0.18 0
  mix "$work/cc_x.wav" 0.7 "$work/cc_n.wav" 1 "$work/cc_b.wav" 0.35 "$work/cc_m.wav" 0.6 "$work/cc_r.wav"
  fx "$work/cc_x.wav" "$work/cc.wav" pad 0 0.2 reverb 30 50 50
  finish Audio/Sfx/car_crash "$work/cc.wav"

  syn "$work/ram_t.wav" synth 0.4 sine 110/40 fade l 0.001 -0 0.38
  syn "$work/ram_n.wav" synth 0.3 brownnoise lowpass 1200 fade l 0.001 -0 0.28
  syn "$work/ram_m.wav" synth 0.3 square 190 square 283 remix - lowpass 1500 fade l 0.001 -0 0.28
  mix "$work/ram.wav" 1 "$work/ram_t.wav" 0.8 "$work/ram_n.wav" 0.25 "$work/ram_m.wav"
  finish Audio/Sfx/ram "$work/ram.wav"

  syn "$work/sb_n.wav" synth 0.4 whitenoise highpass 1500 fade l 0.001 -0 0.38
  syn "$work/sb_g.wav" synth 0.6 sine 3100/1800 sine 4700/2600 sine 6200/3900 remix - fade l 0.001 -0 0.58
  mix "$work/sb.wav" 0.7 "$work/sb_n.wav" 0.6 "$work/sb_g.wav"
  finish Audio/Sfx/shield_break "$work/sb.wav"

  syn "$work/sz_a.wav" synth 0.9 sawtooth 420:150 sawtooth 424:152 remix - lowpass 1200 tremolo 9 50 fade h 0.02 -0 0.4
  finish Audio/Sfx/slow_zone "$work/sz_a.wav" -3

  # Falling tones.
  syn "$work/de_a.wav" synth 0.9 square 660:90 lowpass 2500 tremolo 14 45 fade h 0.005 -0 0.3
  finish Audio/Sfx/death "$work/de_a.wav" -4

  local parts=() i=0 m
  for m in 67 66 65; do
    syn "$work/df_$i.wav" synth 0.34 sawtooth "$(hz "$m")" lowpass 1800 fade h 0.02 -0 0.12 pad "$(calc "$i * 0.36")" 0
    parts+=(1 "$work/df_$i.wav")
    i=$((i + 1))
  done
  syn "$work/df_3.wav" synth 1.0 sawtooth "$(hz 64)":"$(hz 62)" lowpass 1500 tremolo 6 40 fade h 0.02 -0 0.5 pad 1.08 0
  mix "$work/df_m.wav" "${parts[@]}" 1 "$work/df_3.wav"
  fx "$work/df_m.wav" "$work/df.wav" pad 0 0.2 reverb 40 50 60
  finish Audio/Sfx/defeat "$work/df.wav" -2
}

# ---------------------------------------------------------------------------------------------------
# Engines and looping effects

loops() {
  # Whole-hertz tones over whole seconds repeat exactly; the cross-fade hides the noise seam.
  syn "$work/be_a.wav" synth 2.3 sawtooth 55 square 110 sawtooth 82 remix - tremolo 20 60 lowpass 700 overdrive 6
  syn "$work/be_n.wav" synth 2.3 brownnoise lowpass 400
  mix "$work/be_m.wav" 1 "$work/be_a.wav" 0.4 "$work/be_n.wav"
  fx "$work/be_m.wav" "$work/be_t.wav" trim 1
  seamless "$work/be_t.wav" "$work/be.wav" 1 0.3
  finish Audio/Sfx/boss_engine "$work/be.wav"

  syn "$work/ru_a.wav" synth 2.3 sawtooth 120 sawtooth 181 remix - tremolo 30 50 lowpass 1500 overdrive 5
  syn "$work/ru_n.wav" synth 2.3 pinknoise bandpass 1800 0.8q
  mix "$work/ru_m.wav" 0.8 "$work/ru_a.wav" 0.8 "$work/ru_n.wav"
  fx "$work/ru_m.wav" "$work/ru_t.wav" trim 1
  seamless "$work/ru_t.wav" "$work/ru.wav" 1 0.3
  finish Audio/Sfx/rush "$work/ru.wav"

  # Strafing fire: ten shots a second, each over before the next, so the loop repeats cleanly.
  syn "$work/bs_n.wav" synth 0.1 whitenoise lowpass 4000 fade l 0.001 -0 0.095
  syn "$work/bs_t.wav" synth 0.1 sine 180/60 fade l 0.001 -0 0.095
  mix "$work/bs_1.wav" 0.8 "$work/bs_n.wav" 1 "$work/bs_t.wav"
  fx "$work/bs_1.wav" "$work/bs.wav" repeat 9
  finish Audio/Sfx/boss_strafe "$work/bs.wav"
}

# ---------------------------------------------------------------------------------------------------
# Weapons

gunshot() {  # gunshot OUT LENGTH LOWPASS THUMP_HZ
  local o=$1 len=$2 lp=$3 thump=$4
  syn "$work/gs_c.wav" synth 0.02 whitenoise fade h 0 -0 0.02
  syn "$work/gs_n.wav" synth "$len" whitenoise lowpass "$lp" fade l 0.001 -0 "$(calc "$len * 0.97")"
  syn "$work/gs_t.wav" synth "$(calc "$len * 0.6")" sine "$thump"/40 fade l 0.001 -0 "$(calc "$len * 0.55")"
  mix "$o" 0.6 "$work/gs_c.wav" 1 "$work/gs_n.wav" 1 "$work/gs_t.wav"
}

whoosh() {  # whoosh OUT LENGTH CENTRE_HZ
  local o=$1 len=$2 centre=$3
  syn "$o" synth "$len" pinknoise bandpass "$centre" 1.2q fade q "$(calc "$len * 0.45")" -0 "$(calc "$len * 0.5")"
}

weapons() {
  whoosh "$work/swing.wav" 0.34 700
  finish Audio/Weapon/swing "$work/swing.wav" -2

  whoosh "$work/bl_w.wav" 0.26 1800
  syn "$work/bl_r.wav" synth 0.45 sine 3150 sine 4430 remix - fade l 0.002 -0 0.43 pad 0.12 0
  mix "$work/blade.wav" 1 "$work/bl_w.wav" 0.35 "$work/bl_r.wav"
  finish Audio/Weapon/blade "$work/blade.wav" -2

  gunshot "$work/rv_m.wav" 0.3 5000 170
  fx "$work/rv_m.wav" "$work/rv.wav" overdrive 4 pad 0 0.2 reverb 30 50 50
  finish Audio/Weapon/revolver "$work/rv.wav"

  gunshot "$work/sg_m.wav" 0.5 2600 110
  syn "$work/sg_b.wav" synth 0.4 brownnoise lowpass 700 fade l 0.001 -0 0.38
  mix "$work/sg_x.wav" 1 "$work/sg_m.wav" 0.8 "$work/sg_b.wav"
  fx "$work/sg_x.wav" "$work/sg.wav" overdrive 6 pad 0 0.25 reverb 40 50 60
  finish Audio/Weapon/shotgun "$work/sg.wav"

  gunshot "$work/smg_1.wav" 0.09 4500 200
  local parts=() i
  for i in 0 1 2 3 4; do
    delayed "$work/smg_1.wav" "$work/smg_$((i + 2)).wav" "$(calc "$i * 0.075")"
    parts+=(1 "$work/smg_$((i + 2)).wav")
  done
  mix "$work/smg_m.wav" "${parts[@]}"
  fx "$work/smg_m.wav" "$work/smg.wav" overdrive 3 pad 0 0.15 reverb 25 50 40
  finish Audio/Weapon/smg "$work/smg.wav"

  syn "$work/la_t.wav" synth 0.3 sine 220/55 fade l 0.002 -0 0.28
  syn "$work/la_n.wav" synth 0.7 pinknoise lowpass 2500 fade q 0.05 -0 0.6
  mix "$work/la_m.wav" 1 "$work/la_t.wav" 0.6 "$work/la_n.wav"
  fx "$work/la_m.wav" "$work/la.wav" pad 0 0.2 reverb 40 50 60
  finish Audio/Weapon/launcher "$work/la.wav"

  syn "$work/cs_a.wav" synth 1.0 sawtooth 75/95 square 150/190 remix - tremolo 25 70 lowpass 2200 overdrive 12 \
    fade q 0.05 -0 0.2
  syn "$work/cs_n.wav" synth 1.0 whitenoise bandpass 3500 2q fade q 0.05 -0 0.2
  mix "$work/cs.wav" 1 "$work/cs_a.wav" 0.2 "$work/cs_n.wav"
  finish Audio/Weapon/chainsaw "$work/cs.wav" -3

  whoosh "$work/hm_w.wav" 0.22 500
  syn "$work/hm_t.wav" synth 0.35 sine 130/45 fade l 0.001 -0 0.33 pad 0.18 0
  syn "$work/hm_m.wav" synth 0.5 square 233 square 361 remix - lowpass 2000 fade l 0.001 -0 0.48 pad 0.18 0
  mix "$work/hm.wav" 0.6 "$work/hm_w.wav" 1 "$work/hm_t.wav" 0.25 "$work/hm_m.wav"
  finish Audio/Weapon/hammer "$work/hm.wav"

  whoosh "$work/jp_w.wav" 0.3 1100
  syn "$work/jp_s.wav" synth 0.25 sine 220/520 fade h 0.01 -0 0.12
  mix "$work/jp.wav" 1 "$work/jp_w.wav" 0.5 "$work/jp_s.wav"
  finish Audio/Sfx/jump "$work/jp.wav" -2

  gunshot "$work/bf_m.wav" 0.6 2000 90
  syn "$work/bf_b.wav" synth 0.6 brownnoise lowpass 500 fade l 0.001 -0 0.58
  mix "$work/bf_x.wav" 1 "$work/bf_m.wav" 1 "$work/bf_b.wav"
  fx "$work/bf_x.wav" "$work/bf.wav" overdrive 8 pad 0 0.3 reverb 50 50 70
  finish Audio/Sfx/boss_fire "$work/bf.wav"

  whoosh "$work/bm_w.wav" 0.4 400
  syn "$work/bm_t.wav" synth 0.4 sine 95/35 fade l 0.001 -0 0.38 pad 0.3 0
  syn "$work/bm_n.wav" synth 0.25 brownnoise lowpass 900 fade l 0.001 -0 0.24 pad 0.3 0
  mix "$work/bm.wav" 0.8 "$work/bm_w.wav" 1 "$work/bm_t.wav" 0.8 "$work/bm_n.wav"
  finish Audio/Sfx/boss_melee "$work/bm.wav"
}

# ---------------------------------------------------------------------------------------------------
# Combo calls: a sung "hey!" on a vowel formant, higher for every step of the combo, with a chime.

voices() {
  local n base
  for n in 2 3 4 5 6; do
    base=$((50 + 2 * n))
    syn "$work/vo_v.wav" synth 0.42 sawtooth "$(hz "$base")"/"$(hz $((base + 4)))" \
      lowpass 3200 gain -14 equalizer 750 1.2q +14 equalizer 1200 1.5q +10 equalizer 2600 2q +6 highpass 150 \
      tremolo 6 12 fade h 0.03 -0 0.18
    arp "$work/vo_c.wav" triangle 0.05 0.3 $((base + 26)) $((base + 33))
    delayed "$work/vo_c.wav" "$work/vo_c2.wav" 0.12
    mix "$work/vo_m.wav" 1 "$work/vo_v.wav" 0.35 "$work/vo_c2.wav"
    fx "$work/vo_m.wav" "$work/vo.wav" pad 0 0.15 reverb 30 50 50
    finish "Audio/Voice/combo_$n" "$work/vo.wav"
  done
}

# ---------------------------------------------------------------------------------------------------
# Music: loops of whole bars, every layer cut to the exact bar grid so the end meets the start.
#
# track ADDRESS STEP_SAMPLES WAVE BARS BASS ARP KICK SNARE HAT
#   BARS  "root:pad,pad,pad ..." MIDI notes per bar (bass root, pad chord)
#   BASS  16 steps: 0 root, o octave up, 5 fifth up, - hold, . rest
#   ARP   16 steps: 0-2 pad notes an octave up, 3 the first two octaves up, - hold, . rest
#   KICK / SNARE / HAT  16 steps: x hit, . rest

# note OUT WAVE MIDI SAMPLES KIND: one note exactly SAMPLES long (KIND bass, lead or pad).
note() {
  local o=$1 wave=$2 m=$3 n=$4 kind=$5 d
  d=$(secs "$n")
  case $kind in
    bass) syn "$o" synth "${n}s" "$wave" "$(hz "$m")" sine "$(hz "$m")" remix - lowpass 700 \
            fade h 0.004 -0 "$(calc "$d * 0.35")" ;;
    lead) syn "$o" synth "${n}s" "$wave" "$(hz "$m")" lowpass 4000 fade l 0.003 -0 "$(calc "$d * 0.9")" ;;
  esac
}

# line OUT STEP KIND WAVE PATTERN BARS...: one melodic layer across every bar.
line() {
  local o=$1 step=$2 kind=$3 wave=$4 pattern=$5
  shift 5
  local files=() b=0 bar root pads i c len m k f
  for bar in "$@"; do
    root=${bar%%:*}
    IFS=, read -r -a pads <<<"${bar#*:}"
    i=0
    while ((i < 16)); do
      c=${pattern:i:1}
      len=1
      while ((i + len < 16)) && [[ ${pattern:i+len:1} == - ]]; do len=$((len + 1)); done
      f="$work/ln_${b}_$i.wav"
      m=
      if [[ $kind == bass ]]; then
        case $c in
          0) m=$root ;;
          o) m=$((root + 12)) ;;
          5) m=$((root + 7)) ;;
        esac
      else
        case $c in
          [0-2]) m=$((pads[c] + 12)) ;;
          3) m=$((pads[0] + 24)) ;;
        esac
      fi
      if [[ -n $m ]]; then
        note "$f" "$wave" "$m" $((len * step)) "$kind"
      else
        syn "$f" trim 0 "$((len * step))s"
      fi
      files+=("$f")
      i=$((i + len))
    done
    b=$((b + 1))
  done
  sox -R "${files[@]}" "${tmp[@]}" "$o"
}

# pads OUT STEP WAVE BARS...: the sustained chord of every bar.
pads() {
  local o=$1 step=$2 wave=$3
  shift 3
  local files=() b=0 bar tones p ps
  for bar in "$@"; do
    tones=()
    IFS=, read -r -a ps <<<"${bar#*:}"
    for p in "${ps[@]}"; do tones+=("$wave" "$(hz "$p")"); done
    syn "$work/pad_$b.wav" synth "$((16 * step))s" "${tones[@]}" remix - lowpass 1600 \
      fade h 0.06 -0 0.12
    files+=("$work/pad_$b.wav")
    b=$((b + 1))
  done
  sox -R "${files[@]}" "${tmp[@]}" "$o"
}

# drums OUT STEP HIT PATTERN BARS: one drum across BARS bars.
drums() {
  local o=$1 step=$2 hit=$3 pattern=$4 bars=$5
  local files=() i c
  syn "$work/dr_rest.wav" trim 0 "${step}s"
  for ((i = 0; i < 16; i++)); do
    c=${pattern:i:1}
    if [[ $c == x ]]; then files+=("$hit"); else files+=("$work/dr_rest.wav"); fi
  done
  sox -R "${files[@]}" "${tmp[@]}" "$work/dr_bar.wav"
  fx "$work/dr_bar.wav" "$o" repeat $((bars - 1))
}

track() {
  local address=$1 step=$2 wave=$3 bars=$4 bass=$5 arpeggio=$6 kick=$7 snare=$8 hat=$9
  local d count
  read -r -a list <<<"$bars"
  count=${#list[@]}
  d=$(secs "$step")
  syn "$work/kick.wav" synth "${step}s" sine 150/45 fade l 0.001 -0 "$(calc "$d * 0.95")"
  syn "$work/snare.wav" synth "${step}s" whitenoise lowpass 6000 highpass 300 fade l 0.001 -0 "$(calc "$d * 0.9")"
  syn "$work/hat.wav" synth "${step}s" whitenoise highpass 7000 fade l 0.001 -0 "$(calc "$d * 0.4")"
  line "$work/t_bass.wav" "$step" bass "$wave" "$bass" "${list[@]}"
  line "$work/t_lead.wav" "$step" lead "$wave" "$arpeggio" "${list[@]}"
  pads "$work/t_pad.wav" "$step" "$wave" "${list[@]}"
  drums "$work/t_kick.wav" "$step" "$work/kick.wav" "$kick" "$count"
  drums "$work/t_snare.wav" "$step" "$work/snare.wav" "$snare" "$count"
  drums "$work/t_hat.wav" "$step" "$work/hat.wav" "$hat" "$count"
  mix "$work/t_mix.wav" 0.9 "$work/t_bass.wav" 0.3 "$work/t_lead.wav" 0.35 "$work/t_pad.wav" \
    1 "$work/t_kick.wav" 0.35 "$work/t_snare.wav" 0.12 "$work/t_hat.wav"
  finish "$address" "$work/t_mix.wav"
}

music() {
  # Home: relaxed, about 100 beats a minute, I-vi-IV-V in C.
  track Audio/Music/home 3308 triangle \
    "36:60,64,67 45:60,64,69 41:60,65,69 43:59,62,67" \
    "0--.0-.50--.5-o." "0.1.2.1.0.1.2.3." \
    "x.......x......." "....x.......x..." "x.x.x.x.x.x.x.x."
  # Race 1: driving A minor, i-VI-III-VII, 136 bpm, six bars.
  track Audio/Music/race_1 2432 sawtooth \
    "45:57,60,64 41:57,60,65 48:55,60,64 43:55,59,62 45:57,60,64 40:56,59,64" \
    "0.o.0.o.0.o.0.o5" "0-2-1-2-0-2-1-3-" \
    "x...x...x...x..." "....x.......x..." "..x...x...x...x."
  # Race 2: E minor, i-iv-VI-V-i-V, 144 bpm, square lead.
  track Audio/Music/race_2 2297 square \
    "40:55,59,64 45:57,60,64 48:55,60,64 47:54,59,63 40:55,59,64 47:54,59,63" \
    "00o.00o.00o.5.o." "012.012.012.3-2." \
    "x..x..x.x..x..x." "....x.......x..x" "x.xxx.xxx.xxx.xx"
  # Race 3: D major anthem, I-V-vi-IV, 128 bpm.
  track Audio/Music/race_3 2584 sawtooth \
    "38:62,66,69 45:61,64,69 47:62,66,71 43:62,67,71 38:62,66,69 45:61,64,69" \
    "0-.00-.05-.55-.o" "3.2.1.0.3.2.1.2." \
    "x.......x.x....." "....x.......x..." "x.x.x.x.x.x.x.x."
  # Race 4: tense G minor, i-VII-VI-V-i-V, 150 bpm, sixteenth bass.
  track Audio/Music/race_4 2205 square \
    "43:58,62,67 41:57,60,65 39:58,63,67 38:57,62,66 43:58,62,67 38:57,62,66" \
    "0000o0000000o05o" "0.1.2.1.0.1.2.1." \
    "x...x...x...x..." "....x.......x.x." "xxxxxxxxxxxxxxxx"
  # Race 5: bright F major, I-iii-IV-V, 120 bpm, syncopated.
  track Audio/Music/race_5 2756 triangle \
    "41:60,65,69 45:60,64,69 46:62,65,70 48:60,64,67 41:60,65,69" \
    "0..0..5.o..o..5." "2.1.0-3.2.1.0-1." \
    "x..x..x...x....." "....x.......x..." ".xx.x.xx.xx.x.xx"
}

ui
rewards
impacts
loops
weapons
voices
music
