# bash completion for quarrow-find

_quarrow_find()
{
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD - 1]}
    local kinds='WidthHeight Width Height LandscapePortrait ColorFormat FileSize Resolution
        Megapixels AspectRatio Format'
    # The format names the reader gives, one a line: "JPEG 2000" holds a space.
    local formats='JPEG
PNG
JNG
GIF
TIFF
WebP
DCX
PSD
JPEG 2000
HEIF
DDS
BMP
ICO
PNM
PCX
TGA
WBMP
RAW
DCM
DPX
PCD
PICT
XCF
MIFF
SVG
AVS
CALS
CIN
CUT
FITS
HDR
JBIG
MAT
MNG
MTV
OTB
PALM
PCDS
PDB
PFM
PIX
PWP
RAS
RGF
RLA
SCT
SFW
SGI
SUN
TIM
VICAR
VIFF
WPG
XBM
XPM
XWD'

    # --filter KIND PARAMS: the kind, then a template of its parameters.
    if [[ $prev == --filter ]]; then
        COMPREPLY=($(compgen -W "$kinds" -- "$cur"))
        return
    fi
    if ((COMP_CWORD >= 2)) && [[ ${COMP_WORDS[COMP_CWORD - 2]} == --filter ]]; then
        local params
        case $prev in
            WidthHeight) params='WidthHeightCond=0;WidthCond=;HeightCond=;' ;;
            Width) params='Width1Cond=0;WidthCond=;' ;;
            Height) params='Height1Cond=0;HeightCond=;' ;;
            LandscapePortrait) params='Orientation=0;' ;;
            ColorFormat) params='Color=1;' ;;
            FileSize) params='FileSizeCond=0;FileSizeVal=;' ;;
            Resolution) params='ResolutCond=0;ResolutVal=;' ;;
            Megapixels) params='MegapixelsCond=0;MegapixelsVal=;' ;;
            AspectRatio) params='AspectCond=2;AspectW=;AspectH=;AspectTol=1;' ;;
            Format) params='Formats=;' ;;
        esac
        [[ -n $params && -z $cur ]] && COMPREPLY=("'$params'")
        return
    fi

    case $prev in
        --colors)
            COMPREPLY=($(compgen -W '32 24 8 1' -- "$cur"))
            return
            ;;
        --format)
            # A known name after the last ',', case ignored.
            local head=${cur%"${cur##*,}"} word=${cur##*,} name
            while IFS= read -r name; do
                [[ ${name,,} == "${word,,}"* ]] && COMPREPLY+=("$head$(printf '%q' "$name")")
            done <<<"$formats"
            return
            ;;
        --filters)
            # One name a line, so names with spaces stay whole; -o filenames quotes them.
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -X '!*.filters' -- "$cur"
                compgen -f -X '!*.txt' -- "$cur"
                compgen -d -- "$cur")
            return
            ;;
        --width | --height | --size | --dpi | --dimensions | --megapixels | --aspect | --mask | --jobs)
            return
            ;;
    esac

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--width --height --dimensions --size --dpi --megapixels --aspect --format --landscape
            --portrait --colors --filter --filters --mask --props --header --json --csv --explain
            -0 --print0 --print-filters --strict --lenient --stored-size --jobs --help --version' -- "$cur"))
        return
    fi
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
}

complete -F _quarrow_find quarrow-find
